#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/lua/LuaBehaviour.h"
#include "core/panels/TestGraphicRaycasterBase.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/lua/LuaRef.h"

namespace game::LuaFramework {

/// The stack of the scripts' interface panels (objects with a LuaBehaviour),
/// bottom first. It opens panels from templates through the resource manager
/// or brings an open one to the top, shows the top panel and every panel with
/// only float panels above it (others hide unless keepActive), and gives the
/// visible ones ascending sorting orders (position × 100 + their own).
/// Panels drawn by a camera of their own (3D canvases) leave the interface
/// hierarchy. The stack is class-level; the interface camera and raycaster
/// are found under the object tagged "UIRoot" when the component wakes.
/// Main thread only.
class UIManager : public engine::MonoBehaviour {
public:
    using PanelCallback = engine::Delegate<void(engine::GameObject*)>;

    /// A Lua function handle carrying a panel callback (nothing creates one).
    class M_LuaFunction : public engine::lua::LuaRef {
    public:
        /// References the function at `index` of `L`.
        M_LuaFunction(lua_State* L, int index) : engine::lua::LuaRef(engine::lua::LuaRef::FromStack(L, index)) {}
        PanelCallback action;
    };

    static constexpr const char* UICameraTag = "UICamera";

    UIManager() = default;
    UIManager(const UIManager&) = delete;

    inline static engine::Ref<UIManager> instance;
    inline static std::vector<engine::Ref<LuaBehaviour>> uiStack;
    /// The visible stack panels after the last refresh, bottom first.
    inline static std::vector<engine::Ref<LuaBehaviour>> currVisibleUIList;

    static UIManager* Instance() { return instance.Get(); }
    static void SetInstance(UIManager* value) { instance = value; }

    /// Whether the next panel destruction refreshes the stack (false at creation).
    bool IsRefreshStack() const { return isRefreshStack_; }
    void SetIsRefreshStack(bool value) { isRefreshStack_ = value; }

    /// Opens a panel at once: the stacked one of that path moves to the top,
    /// else a new one is spawned (and stacked with isUIStack). Null when the
    /// path is empty or the template fails to load.
    static engine::GameObject* SpawnUI(const std::string& prefabPath, engine::Transform* parent, bool isUIStack = true,
                                       bool keepActive = false, bool isFloat = false, bool unloadABAfterSpawn = false,
                                       bool unloadABAfterAllSpawnDestroy = false);
    /// Opens a panel; `callback` gets it (now when it is stacked, else once spawned).
    /// Without a callback a new panel is spawned but neither flagged nor stacked.
    void SpawnUIAsyn(const std::string& prefabPath, engine::Transform* parent, PanelCallback callback,
                     bool isUIStack = true, bool keepActive = false, bool isFloat = false,
                     bool unloadABAfterSpawn = false, bool unloadABAfterAllSpawnDestroy = false);
    /// Opens a panel after the current top panel played its reverse move (with
    /// waitTween, for a non-float stack panel). Without a callback a new panel
    /// is spawned but neither flagged nor stacked.
    static void SpawnUINew(const std::string& prefabPath, engine::Transform* parent, PanelCallback callback, bool bAsyn,
                           bool isUIStack = true, bool keepActive = false, bool isFloat = false,
                           bool unloadABAfterSpawn = false, bool unloadABAfterAllSpawnDestroy = false,
                           bool waitTween = true);
    /// Moves the topmost stacked panel of that path to the top (under `parent`),
    /// refreshes and stores the flags; null when none is stacked.
    static engine::GameObject* GetUIFromStack(const std::string& prefabPath, engine::Transform* parent,
                                              bool isUIStack = true, bool keepActive = false, bool isFloat = false,
                                              bool unloadABAfterAllSpawnDestroy = false);
    /// With closePrev, hides an active, non-keepActive top panel after its
    /// reverse move and then calls back; otherwise calls back at once.
    static void ClosePrevStackUI(bool closePrev, engine::Action callback);
    /// Visibility and sorting orders of the stack.
    static void RefreshStack();
    /// True when every live entry above `currIndex` is a float panel.
    static bool AllOverLayerIsFloat(int currIndex);
    /// Moves the stacked panel of `go` to the top; nothing for another object.
    void ResumeUI(engine::GameObject* go);
    /// A panel's LuaBehaviour is going: leaves the stack, refreshing it when
    /// IsRefreshStack is set and the panel is not of type 1.
    void OnUIDestroy(LuaBehaviour* behaviour);
    /// Destroys every stacked panel except type-1 panels and `excludeObj`,
    /// which stays as the only entry; then restores the camera depth.
    void ClearAllUI(engine::GameObject* excludeObj = nullptr);
    /// Runs the panel's Lua teardown now and destroys it (end of frame).
    static void DestroyImmediateUI(engine::GameObject* ui);
    /// Collects the sort objects of the panel at `trans` again.
    static void RefreshSortObjects(engine::Transform* trans);
    /// A canvas drawn by a camera other than the interface camera.
    static bool Is3DCanvas(const engine::Canvas* canvas);
    void ResetUICameraDepth();
    void ClearRaycastResults();

    /// The panel cached under `path`, or null.
    engine::GameObject* GetObjectFromPools(const std::string& path) const;
    /// Caches `go` under `path` unless a live object is cached there.
    void AddObjectToPools(const std::string& path, engine::GameObject* go);
    /// Destroys every cached panel and empties the cache.
    void ClearPools();

    static void BeginSample(const std::string& tag, bool bEnd = false);
    static void EndSample();
    void OnCloseUI(engine::GameObject* go);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool OpenedFromStack(const std::string& prefabPath, engine::Transform* parent, const PanelCallback& callback,
                                bool isUIStack, bool keepActive, bool isFloat, bool unloadABAfterAllSpawnDestroy);
    static void MoveToTop(std::size_t index);

    engine::Ref<TestGraphicRaycasterBase> _testGraphicRaycaster;
    engine::Ref<engine::Camera> _uiCamera;
    float _cameraDepth = 0.0f;
    std::map<std::string, engine::Ref<engine::GameObject>> _uiPools;
    bool isRefreshStack_ = false;
};

}  // namespace game::LuaFramework
