#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/lua/DOLocalMoveTweenBase.h"
#include "core/lua/SortObject.h"
#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/lua/LuaRef.h"

namespace game {

/// Binds a scene object to a Lua table: the table hears the object's enable
/// ("onEnable"), first frame ("onStart"), disable ("onDisable") and destroy
/// ("onDestroy"), each called with the table itself. Also keeps the panel
/// flags and sort objects the panel stack works with. Scene type name
/// "LuaBehaviour".
class LuaBehaviour : public engine::MonoBehaviour {
public:
    using SortObject = game::SortObject;
    /// Told when a bound behaviour goes; the panel stack installs it, the
    /// neutral one does nothing.
    class PanelStackHook {
    public:
        virtual ~PanelStackHook() = default;
        virtual void OnUIDestroy(LuaBehaviour& /*behaviour*/) {}
        /// Installs `hook`; null puts the neutral one back.
        static void Install(std::shared_ptr<PanelStackHook> hook);
        /// The installed hook, else the neutral one. Valid until the next Install.
        static PanelStackHook& Current();
    };
    /// Told that an object spawned from `assetBundleName` went, with the
    /// unload flag; the resource manager installs it, the neutral one does nothing.
    class SpawnReleaseHook {
    public:
        virtual ~SpawnReleaseHook() = default;
        virtual void OnSpawnDestroy(const std::string& /*assetBundleName*/, bool /*unload*/) {}
        /// Installs `hook`; null puts the neutral one back.
        static void Install(std::shared_ptr<SpawnReleaseHook> hook);
        /// The installed hook, else the neutral one. Valid until the next Install.
        static SpawnReleaseHook& Current();
    };

    LuaBehaviour() = default;
    /// Copies the flags and names; a copy is unbound and collects its own
    /// sort objects and tweens when it wakes.
    LuaBehaviour(const LuaBehaviour& other);

    static void Register();

    std::string assetBundleName;
    std::string prefabPath;
    bool isUIStack = false;
    bool keepActive = false;
    bool isFloat = false;
    bool unloadABAfterAllSpawnDestroy = false;
    int uiType = 0;
    /// The id of the bound Lua object; see HasLuaClassId.
    std::string luaClassId;
    /// The bound Lua table; empty when none.
    engine::lua::LuaRef luaClass;
    /// The show-and-hide tweens found among the children at creation.
    std::vector<engine::Ref<DOLocalMoveTweenBase>> uiTweens;
    bool isActive = true;
    std::vector<SortObject> sortObjects;

    bool IsSetedOrder() const { return isSetedOrder_; }
    void SetIsSetedOrder(bool value) { isSetedOrder_ = value; }
    /// True once SetLuaClassId was called, until the destroy notification.
    bool HasLuaClassId() const { return hasLuaClassId_; }

    void SetLuaClass(engine::lua::LuaRef table);
    void SetLuaClassId(std::string id);
    void SetUIType(int type);

    /// Every sort object gets order × 100 + the order it had when collected;
    /// IsSetedOrder then tells whether there was any.
    void SetOrders(int order);
    /// Without a canvas on the object: adds one that overrides sorting, with a
    /// pointer hit tester, and puts its sort object first. Else nothing.
    void AddCanvas();
    /// Appends sort objects for `trans` and everything below it: its canvas,
    /// or else its particle system's renderer and its sprite renderer.
    void RefreshSortObjects(engine::Transform* trans);
    /// Activates or deactivates the object when its active-in-hierarchy state
    /// differs from `bActive`.
    void SetActive(bool bActive);
    /// The object's active-in-hierarchy state.
    bool IsActive() const;
    /// Runs the disable and then the destroy notification now.
    void OnDestroyImmediate();
    /// Plays every tween's reverse move; the first that plays takes
    /// `callback`, which runs at once when none does.
    void DoReverseMove(engine::Action callback);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CallLua(const char* function);
    void NotifyDisable();
    void NotifyDestroy();

    bool isSetedOrder_ = false;
    bool hasLuaClassId_ = false;
};

}  // namespace game
