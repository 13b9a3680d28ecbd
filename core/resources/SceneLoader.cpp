/*
 * Turns build indexes into scene names and opens or closes those scenes through the engine's scene
 * manager. LoadGameScene and UnloadScene form a pair around this: the first stores an unload
 * callback under the index, the second takes it out and runs it. Both also switch the camera
 * cached in `luaCamera` for the game scene.
 */
#include "core/resources/SceneLoader.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "engine/BuildSettings.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace game::LuaFramework {
namespace {

std::string SceneName(int index) {
    std::string name = engine::BuildSettings::SceneNameAt(index);
    if (name.empty()) LogCtrl::EngineError("SceneLoader: no scene with build index " + std::to_string(index));
    return name;
}

}  // namespace

void SceneLoader::Register() {
    engine::ComponentRegistry::Register<SceneLoader>("SceneLoader");
}

// Searches only while the cached reference is empty, so a camera that has gone is looked up again.
// Null when no tagged root or camera is found.
engine::Camera* SceneLoader::LuaCamera() {
    if (!luaCamera)
        if (engine::GameObject* root = engine::GameObject::FindWithTag("GameRoot"))
            luaCamera = root->GetComponentInChildren<engine::Camera>(true);
    return luaCamera.Get();
}

int SceneLoader::LoadScene(int sceneBuildIndex) {
    const std::string name = SceneName(sceneBuildIndex);
    if (name.empty()) return 0;
    return engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive).handle;
}

bool SceneLoader::UnloadSceneAsync(int sceneBuildIndex) {
    const std::string name = SceneName(sceneBuildIndex);
    if (name.empty()) return false;
    if (engine::SceneManager::UnloadScene(name)) return true;
    LogCtrl::EngineError("SceneLoader: scene " + name + " is not open");
    return false;
}

void SceneLoader::LoadGameScene(int sceneBuildIndex, LuaCall onComFun, LuaCall unLoadFun) {
    LoadScene(sceneBuildIndex);
    if (onComFun) onComFun();
    _unLoadFuns[sceneBuildIndex] = std::move(unLoadFun);
    if (sceneBuildIndex == kGameSceneIndex)
        if (engine::Camera* camera = LuaCamera()) camera->SetEnabled(false);
}

void SceneLoader::UnloadScene(int sceneBuildIndex) {
    // Reads the cache without searching, since only a camera found earlier can have been switched
    // off here.
    if (sceneBuildIndex == kGameSceneIndex)
        if (engine::Camera* camera = luaCamera.Get()) camera->SetEnabled(true);
    UnloadSceneAsync(sceneBuildIndex);
    auto it = _unLoadFuns.find(sceneBuildIndex);
    if (it == _unLoadFuns.end() || !it->second) return;
    // Taken out before the call so that the script may load the scene again from inside it.
    LuaCall call = std::move(it->second);
    // A moved-from delegate need not be empty, so it is nulled to make a second unload stop at the
    // test above.
    it->second = nullptr;
    call();
}

}  // namespace game::LuaFramework
