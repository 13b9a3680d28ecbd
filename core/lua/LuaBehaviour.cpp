/*
 * Ties a game object to a Lua class table and passes the object's life-cycle events on to it.
 * Awake gathers the tweens and sortable parts below the object, and later events call the table's
 * handler of the matching name through CallLua. SetOrders raises the gathered parts and disabling
 * puts them back. Teardown can come from the engine or early through OnDestroyImmediate; both end
 * in NotifyDestroy, which hasLuaClassId_ limits to one run for each SetLuaClassId. It tells the
 * Lua side first, then the panel stack, then the asset bundle hook.
 */
#include "core/lua/LuaBehaviour.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/lua/LuaManager.h"
#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/HookSlot.h"
#include "engine/Renderer.h"
#include "engine/lua/LuaHeaders.h"
#include "engine/lua/LuaState.h"

namespace game {
namespace {

using PanelStackSlot = engine::HookSlot<LuaBehaviour::PanelStackHook>;
using SpawnReleaseSlot = engine::HookSlot<LuaBehaviour::SpawnReleaseHook>;

// Runs inside the protected call, so that a failing __index or handler is
// logged with its traceback: table[name](table) when that is a function.
int CallTableFunction(lua_State* L) {
    // [1] table  [2] name
    lua_pushvalue(L, 2);
    // Not a raw read, so a handler inherited through __index is found as well. A missing handler
    // is normal and ends the call quietly.
    lua_gettable(L, 1);  // [3] the handler, or anything else
    if (!lua_isfunction(L, 3)) return 0;
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    return 0;
}

// Each order step is worth 100, so order 3 with originSort 7 gives 307, and an originSort of 100
// or more reaches into the next step's range. The sum is made in 64 bits because order * 100 can
// overflow an int; order 30000000 is clamped to 2147483647.
int SortOrderOf(int order, int originSort) {
    const std::int64_t value = std::int64_t{order} * 100 + originSort;
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Copies the settings but not the Lua table, its id, the tweens or the sort entries. Those belong
// to one instance, and the copy gathers its own tweens and entries in Awake.
LuaBehaviour::LuaBehaviour(const LuaBehaviour& other)
    : engine::MonoBehaviour(other),
      assetBundleName(other.assetBundleName),
      prefabPath(other.prefabPath),
      isUIStack(other.isUIStack),
      keepActive(other.keepActive),
      isFloat(other.isFloat),
      unloadABAfterAllSpawnDestroy(other.unloadABAfterAllSpawnDestroy),
      uiType(other.uiType) {}

void LuaBehaviour::Register() {
    engine::ComponentRegistry::Register<LuaBehaviour>("LuaBehaviour");
}

void LuaBehaviour::PanelStackHook::Install(std::shared_ptr<PanelStackHook> hook) {
    PanelStackSlot::Install(std::move(hook));
}

LuaBehaviour::PanelStackHook& LuaBehaviour::PanelStackHook::Current() {
    return PanelStackSlot::Current();
}

void LuaBehaviour::SpawnReleaseHook::Install(std::shared_ptr<SpawnReleaseHook> hook) {
    SpawnReleaseSlot::Install(std::move(hook));
}

LuaBehaviour::SpawnReleaseHook& LuaBehaviour::SpawnReleaseHook::Current() {
    return SpawnReleaseSlot::Current();
}

void LuaBehaviour::SetLuaClass(engine::lua::LuaRef table) {
    luaClass = std::move(table);
}

void LuaBehaviour::SetLuaClassId(std::string id) {
    luaClassId = std::move(id);
    // Set even for an empty id: this flag, not the text, is what lets NotifyDestroy run.
    hasLuaClassId_ = true;
}

void LuaBehaviour::SetUIType(int type) {
    uiType = type;
}

void LuaBehaviour::SetOrders(int order) {
    for (SortObject& entry : sortObjects) entry.SetOrder(SortOrderOf(order, entry.originSort));
    isSetedOrder_ = !sortObjects.empty();
}

void LuaBehaviour::AddCanvas() {
    if (GetComponent<engine::Canvas>()) return;
    auto* canvas = gameObject()->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    gameObject()->AddComponent<engine::GraphicRaycaster>();
    // The walk in Awake cannot have seen a canvas added later, so it is entered by hand, at the
    // front because it sits on the root object.
    sortObjects.insert(sortObjects.begin(), SortObject::ForCanvas(canvas, this));
}

// Appends the sortable parts of trans and everything below it without clearing the list, so
// walking the same tree twice enters its parts twice. On an object with a canvas, the canvas alone
// is entered and its own renderers are passed over, but its children are still visited.
void LuaBehaviour::RefreshSortObjects(engine::Transform* trans) {
    if (!trans) return;
    engine::GameObject* go = trans->gameObject();
    if (auto* canvas = go->GetComponent<engine::Canvas>()) {
        sortObjects.push_back(SortObject::ForCanvas(canvas, this));
    } else {
        if (go->GetComponent<engine::ParticleSystem>()) {
            if (auto* renderer = go->GetComponent<engine::ParticleSystemRenderer>()) {
                sortObjects.push_back(SortObject::ForRenderer(renderer, this));
            }
        }
        if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) {
            sortObjects.push_back(SortObject::ForRenderer(sprite, this));
        }
    }
    // Index each time: nothing here changes the children, but stay safe.
    for (int i = 0; i < trans->childCount(); ++i) RefreshSortObjects(trans->GetChild(i));
}

void LuaBehaviour::SetActive(bool bActive) {
    if (gameObject()->activeInHierarchy() == bActive) return;
    isActive = bActive;
    gameObject()->SetActive(bActive);
}

bool LuaBehaviour::IsActive() const {
    return gameObject()->activeInHierarchy();
}

// Disable must come first: NotifyDestroy can let go of the Lua table, and onDisable would then
// have nothing to run on.
void LuaBehaviour::OnDestroyImmediate() {
    NotifyDisable();
    NotifyDestroy();
}

// The first tween that accepts carries the callback and the later ones play without it, so it is
// handed over once. If three tweens answer false, true, true, the second carries it; if none
// accepts, it is called at once so the caller is not left waiting.
void LuaBehaviour::DoReverseMove(engine::Action callback) {
    bool taken = false;
    for (const engine::Ref<DOLocalMoveTweenBase>& ref : uiTweens) {
        DOLocalMoveTweenBase* tween = ref.Get();
        if (!tween) continue;
        if (taken) {
            tween->DoReverseMove({}, false);
        } else {
            taken = tween->DoReverseMove(callback, false);
        }
    }
    if (!taken && callback) callback();
}

void LuaBehaviour::Awake() {
    isActive = true;
    for (DOLocalMoveTweenBase* tween : gameObject()->GetComponentsInChildren<DOLocalMoveTweenBase>(true)) {
        uiTweens.emplace_back(tween);
    }
    RefreshSortObjects(transform());
}

void LuaBehaviour::OnEnable() {
    CallLua("onEnable");
}

void LuaBehaviour::Start() {
    CallLua("onStart");
}

void LuaBehaviour::OnDisable() {
    NotifyDisable();
}

void LuaBehaviour::OnDestroy() {
    NotifyDestroy();
}

void LuaBehaviour::CallLua(const char* function) {
    if (luaClass.Type() != LUA_TTABLE) return;
    lua_State* L = luaClass.State();
    engine::lua::LuaState* state = engine::lua::LuaState::From(L);
    // Leaves before anything is pushed, so the stack needs no repair when the VM is gone.
    if (!state) return;
    lua_pushcfunction(L, &CallTableFunction);
    luaClass.Push(L);
    lua_pushstring(L, function);
    // The counts match the pushes above: two arguments, the table and the handler name, and no
    // results.
    state->PCall(2, 0);
}

void LuaBehaviour::NotifyDisable() {
    // The script's handler runs while the raised orders still apply; they are put back after it.
    CallLua("onDisable");
    for (SortObject& entry : sortObjects) entry.RestoreOrder();
    isSetedOrder_ = false;
}

void LuaBehaviour::NotifyDestroy() {
    if (!hasLuaClassId_) return;
    // Has to run while luaClass is still held, since the reference is dropped below.
    CallLua("onDestroy");
    if (LuaManager* manager = LuaManager::Instance()) {
        if (!luaClassId.empty()) manager->CallFunction("OnGameObjectDestroy", luaClassId);
        if (luaClass) {
            manager->CallFunction("ClearClass", engine::lua::Value(luaClass));
            luaClass = {};
        }
    }
    // Once only: an immediate teardown is followed by the object's real
    // destruction, which must not tell the Lua side or the panel stack again.
    luaClassId.clear();
    hasLuaClassId_ = false;
    // Outside the manager test, so the panel stack hears of the destruction even when no
    // LuaManager is left.
    PanelStackHook::Current().OnUIDestroy(*this);
    if (!assetBundleName.empty()) {
        SpawnReleaseHook::Current().OnSpawnDestroy(assetBundleName, false);
        // Cleared after the hook has received the name, so the bundle is reported once for this
        // object.
        assetBundleName.clear();
    }
}

}  // namespace game
