#pragma once

#include <map>

#include "engine/Camera.h"
#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game::LuaFramework {

/// Loads and unloads scenes by build index (the "scenes" list of
/// content.json) on top of the open ones, calling the scripts back. The game
/// scene (index 2) switches the camera under "GameRoot" off while it is open.
/// Publishes itself in `instance` at creation. Scene type name "SceneLoader".
class SceneLoader : public engine::MonoBehaviour {
public:
    using LuaCall = engine::Delegate<void()>;
    static constexpr int kGameSceneIndex = 2;

    SceneLoader() = default;
    SceneLoader(const SceneLoader&) = default;

    static void Register();
    static SceneLoader* instance() { return instance_.Get(); }
    static void SetInstance(SceneLoader* value) { instance_ = value; }

    engine::Ref<engine::Camera> luaCamera;
    /// Build index -> the scripts' unload callback.
    std::map<int, LuaCall> _unLoadFuns;

    /// Loads the scene of a build index additively; its handle, 0 (logged) when it failed.
    int LoadScene(int sceneBuildIndex);
    /// Unloads the scene of a build index; false (logged) when none is open.
    bool UnloadSceneAsync(int sceneBuildIndex);
    /// Loads, calls `onComFun` and keeps `unLoadFun` for UnloadScene.
    void LoadGameScene(int sceneBuildIndex, LuaCall onComFun, LuaCall unLoadFun);
    /// Unloads and calls the kept unload callback, once.
    void UnloadScene(int sceneBuildIndex);

protected:
    void Awake() override { instance_ = this; }

private:
    engine::Camera* LuaCamera();

    inline static engine::Ref<SceneLoader> instance_;
};

}  // namespace game::LuaFramework
