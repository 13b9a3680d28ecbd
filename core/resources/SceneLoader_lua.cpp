/*
 * Binds the scene loader to Lua: scripts reach it through the assignable `instance`, and their
 * functions arrive as delegates in LoadGameScene, to be called on load and unload.
 */
#include "core/lua/CoreLua.h"
#include "core/resources/SceneLoader.h"
#include "engine/lua/Binding.h"

namespace game {

using LuaFramework::SceneLoader;

void RegisterSceneLoaderLua(engine::lua::LuaState& lua) {
    lua.Class<SceneLoader>("SceneLoader")
        .StaticProperty("instance", &SceneLoader::instance, &SceneLoader::SetInstance)
        .Method("LoadScene", &SceneLoader::LoadScene)
        .Method("UnloadSceneAsync", &SceneLoader::UnloadSceneAsync)
        .Method("LoadGameScene", &SceneLoader::LoadGameScene)
        .Method("UnloadScene", &SceneLoader::UnloadScene);
}

}  // namespace game
