/*
 * Keeps the open panels in uiStack, the last one on top, and works out from it which are active
 * and how they are layered. An open first looks for a live panel of the same path in the stack,
 * and otherwise gets an object from ResManager, or in SpawnUINew from the pool; a new stack panel
 * is flagged and pushed before its caller hears of it. RefreshStack then applies visibility and
 * sorting orders. Activation and destruction can run scripts that call back in here, so panels are
 * held by Ref and checked again afterwards. A panel that goes reports through the hook installed
 * in Awake.
 */
#include "core/panels/UIManager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/log/LogCtrl.h"
#include "core/lua/SortObject.h"
#include "core/resources/ResManager.h"

namespace game::LuaFramework {
namespace {

constexpr const char* kEmptyPath = "prefabPath为空";

// What the stack needs of the resource manager, one place each.
engine::GameObject* Spawn(const std::string& path, engine::Transform* parent, bool unloadAB, bool unloadABAll) {
    return ResManager::SpawnPrefab(path, parent, unloadAB, unloadABAll);
}
void SpawnAsync(const std::string& path, engine::Transform* parent, ResManager::ObjectCallback done, bool unloadAB,
                bool unloadABAll) {
    ResManager::SpawnPrefabAsyn(path, parent, std::move(done), unloadAB, unloadABAll);
}
void DestroyPanelObject(engine::GameObject* go) {
    ResManager::OnLuaDestroy(go);
}

// A panel that is still there (its destruction may already be queued).
LuaBehaviour* Alive(const engine::Ref<LuaBehaviour>& ref) {
    // A destroyed panel reads as null, and one whose destruction is queued still resolves, so both
    // have to be tested.
    LuaBehaviour* panel = ref.Get();
    return panel && !panel->gameObject()->IsDestroying() ? panel : nullptr;
}

// A prefab without the behaviour gets one, because the stack, the flags and the sorting all live
// on it.
LuaBehaviour* PanelBehaviour(engine::GameObject* go) {
    LuaBehaviour* panel = go->GetComponent<LuaBehaviour>();
    return panel ? panel : go->AddComponent<LuaBehaviour>();
}

void SetFlags(LuaBehaviour& panel, bool isUIStack, bool keepActive, bool isFloat) {
    panel.isUIStack = isUIStack;
    panel.keepActive = keepActive;
    panel.isFloat = isFloat;
}

// A panel drawn by a camera of its own leaves the interface hierarchy.
void DetachIf3D(engine::GameObject* go) {
    // An object with no canvas gives null, which counts as not 3D, so it stays under its parent.
    if (UIManager::Is3DCanvas(go->GetComponentInChildren<engine::Canvas>())) go->transform()->SetParent(nullptr, false);
}

void Push(LuaBehaviour* panel) {
    UIManager::uiStack.emplace_back(panel);
    UIManager::RefreshStack();
}

// The step that flags, stacks and reports a new panel; none without a callback,
// so that such a panel is neither flagged nor stacked.
ResManager::ObjectCallback Finisher(const UIManager::PanelCallback& callback, bool isUIStack, bool keepActive,
                                    bool isFloat, bool detach3D) {
    if (!callback) return {};
    // The flags are captured by value since an asynchronous spawn runs this later. They must be
    // set before Push, whose refresh reads keepActive and isFloat, and the callback comes last so
    // that it sees the panel in its place.
    return [callback, isUIStack, keepActive, isFloat, detach3D](engine::GameObject* go) {
        if (!go) return;
        LuaBehaviour* panel = PanelBehaviour(go);
        SetFlags(*panel, isUIStack, keepActive, isFloat);
        if (detach3D) DetachIf3D(go);
        if (isUIStack) Push(panel);
        callback(go);
    };
}

// Tells the live manager, read through its handle at each call.
class PanelStack final : public LuaBehaviour::PanelStackHook {
public:
    void OnUIDestroy(LuaBehaviour& behaviour) override {
        if (UIManager* manager = UIManager::Instance()) manager->OnUIDestroy(&behaviour);
    }
};

}  // namespace

void UIManager::Awake() {
    instance = this;
    // Installed before the search for "UIRoot", so panels still report their end when the scene
    // has no such object.
    LuaBehaviour::PanelStackHook::Install(std::make_shared<PanelStack>());
    engine::GameObject* root = engine::GameObject::FindWithTag("UIRoot");
    if (!root) return;
    _testGraphicRaycaster = root->GetComponent<TestGraphicRaycasterBase>();
    if (engine::Camera* camera = root->GetComponentInChildren<engine::Camera>(true)) {
        _uiCamera = camera;
        _cameraDepth = camera->depth;
    }
}

void UIManager::OnDestroy() {
    // A manager that another one has replaced must leave the hook alone, as the newer one relies
    // on it.
    if (instance.Get() == this) LuaBehaviour::PanelStackHook::Install(nullptr);
}

bool UIManager::Is3DCanvas(const engine::Canvas* canvas) {
    return SortObject::Is3DCanvas(canvas);
}

engine::GameObject* UIManager::GetUIFromStack(const std::string& prefabPath, engine::Transform* parent, bool isUIStack,
                                              bool keepActive, bool isFloat, bool unloadABAfterAllSpawnDestroy) {
    // Walks from the top down, so the uppermost live panel of that path wins; with three entries
    // it visits 2, 1, 0 and stops before the unsigned index wraps. isUIStack plays no part in the
    // match: a stacked panel is reused even by an open that passes false.
    for (std::size_t i = uiStack.size(); i-- > 0;) {
        LuaBehaviour* panel = Alive(uiStack[i]);
        if (!panel || panel->prefabPath != prefabPath) continue;
        engine::Ref<LuaBehaviour> found(panel);
        if (panel->transform()->parent() != parent) panel->transform()->SetParent(parent, false);
        if (i + 1 != uiStack.size()) MoveToTop(i);
        RefreshStack();
        // The refresh may have run scripts that destroyed it.
        panel = found.Get();
        if (!panel) return nullptr;
        SetFlags(*panel, isUIStack, keepActive, isFloat);
        panel->unloadABAfterAllSpawnDestroy = unloadABAfterAllSpawnDestroy;
        return panel->gameObject();
    }
    return nullptr;
}

engine::GameObject* UIManager::SpawnUI(const std::string& prefabPath, engine::Transform* parent, bool isUIStack,
                                       bool keepActive, bool isFloat, bool unloadABAfterSpawn,
                                       bool unloadABAfterAllSpawnDestroy) {
    if (prefabPath.empty()) {
        LogCtrl::LogError(engine::lua::Value(kEmptyPath));
        return nullptr;
    }
    // A path already in the stack is brought up again instead of being spawned twice.
    if (engine::GameObject* stacked =
            GetUIFromStack(prefabPath, parent, isUIStack, keepActive, isFloat, unloadABAfterAllSpawnDestroy))
        return stacked;
    engine::GameObject* go = Spawn(prefabPath, parent, unloadABAfterSpawn, unloadABAfterAllSpawnDestroy);
    if (!go) return nullptr;
    LuaBehaviour* panel = PanelBehaviour(go);
    // Flags come before Push because its refresh reads them, and the panel leaves the hierarchy
    // before it is activated there.
    SetFlags(*panel, isUIStack, keepActive, isFloat);
    DetachIf3D(go);
    if (isUIStack) Push(panel);
    return go;
}

// True when an open is already settled: an empty path (logged) or a panel
// of that path already in the stack (brought up and called back).
bool UIManager::OpenedFromStack(const std::string& prefabPath, engine::Transform* parent, const PanelCallback& callback,
                                bool isUIStack, bool keepActive, bool isFloat, bool unloadABAfterAllSpawnDestroy) {
    if (prefabPath.empty()) {
        LogCtrl::LogError(engine::lua::Value(kEmptyPath));
        return true;
    }
    engine::GameObject* stacked =
        GetUIFromStack(prefabPath, parent, isUIStack, keepActive, isFloat, unloadABAfterAllSpawnDestroy);
    if (!stacked) return false;
    if (callback) callback(stacked);
    return true;
}

void UIManager::SpawnUIAsyn(const std::string& prefabPath, engine::Transform* parent, PanelCallback callback,
                            bool isUIStack, bool keepActive, bool isFloat, bool unloadABAfterSpawn,
                            bool unloadABAfterAllSpawnDestroy) {
    if (OpenedFromStack(prefabPath, parent, callback, isUIStack, keepActive, isFloat, unloadABAfterAllSpawnDestroy))
        return;
    // A non-stack panel is reported too, so that its caller learns of it.
    SpawnAsync(prefabPath, parent, Finisher(callback, isUIStack, keepActive, isFloat, false), unloadABAfterSpawn,
               unloadABAfterAllSpawnDestroy);
}

void UIManager::SpawnUINew(const std::string& prefabPath, engine::Transform* parent, PanelCallback callback, bool bAsyn,
                           bool isUIStack, bool keepActive, bool isFloat, bool unloadABAfterSpawn,
                           bool unloadABAfterAllSpawnDestroy, bool waitTween) {
    if (OpenedFromStack(prefabPath, parent, callback, isUIStack, keepActive, isFloat, unloadABAfterAllSpawnDestroy))
        return;
    // Empty when there is no callback; then a pooled object is passed over and a fresh spawn is
    // left unflagged and unstacked.
    const ResManager::ObjectCallback finish = Finisher(callback, isUIStack, keepActive, isFloat, true);
    // The open may wait for a tween: hold the parent by handle.
    engine::Ref<engine::Transform> parentRef(parent);
    auto open = [prefabPath, parentRef, finish, bAsyn, unloadABAfterSpawn, unloadABAfterAllSpawnDestroy] {
        // Read when the open runs, not when it was asked for: the manager may have gone during the
        // tween, and then the pool is skipped.
        UIManager* self = instance.Get();
        if (engine::GameObject* cached = self ? self->GetObjectFromPools(prefabPath) : nullptr; cached && finish) {
            finish(cached);
            return;
        }
        if (bAsyn) {
            SpawnAsync(prefabPath, parentRef.Get(), finish, unloadABAfterSpawn, unloadABAfterAllSpawnDestroy);
            return;
        }
        engine::GameObject* go = Spawn(prefabPath, parentRef.Get(), unloadABAfterSpawn, unloadABAfterAllSpawnDestroy);
        if (go && finish) finish(go);
    };
    // Only a stacked panel that is not floating covers the one below, so the old top is closed
    // first just for that case.
    ClosePrevStackUI(waitTween && isUIStack && !isFloat, open);
}

void UIManager::ClosePrevStackUI(bool closePrev, engine::Action callback) {
    LuaBehaviour* top = uiStack.empty() ? nullptr : Alive(uiStack.back());
    // The callback runs at once when there is nothing to close: an empty stack, a top that is
    // going or already inactive, or one that keeps itself active.
    if (!closePrev || !top || !top->gameObject()->activeInHierarchy() || top->keepActive) {
        if (callback) callback();
        return;
    }
    engine::Ref<LuaBehaviour> closing(top);
    // The panel may be destroyed while its tween plays. The callback runs all the same, otherwise
    // the waiting open would be lost.
    top->DoReverseMove([closing, callback] {
        if (LuaBehaviour* panel = closing.Get()) panel->gameObject()->SetActive(false);
        if (callback) callback();
    });
}

bool UIManager::AllOverLayerIsFloat(int currIndex) {
    // Looks strictly above currIndex: for index 0 in a stack of three it checks 1 and 2. An index
    // below -1 is clamped to start at 0, and entries that are gone do not count as covering.
    for (std::size_t i = static_cast<std::size_t>(std::max(currIndex + 1, 0)); i < uiStack.size(); ++i) {
        const LuaBehaviour* panel = Alive(uiStack[i]);
        if (panel && !panel->isFloat) return false;
    }
    return true;
}

// With A, B and a floating F from bottom to top, F is active as the top and B because only F lies
// above it, while A is covered by B and goes inactive unless it has keepActive. B then gets order
// 0 and F order 1, which SetOrders turns into bases 0 and 100 for their sort objects.
void UIManager::RefreshStack() {
    currVisibleUIList.clear();
    // Activation runs scripts that may open or close panels: re-read the stack each step.
    for (std::size_t i = 0; i < uiStack.size(); ++i) {
        LuaBehaviour* panel = Alive(uiStack[i]);
        if (!panel) continue;
        engine::Ref<LuaBehaviour> ref(panel);
        if (i + 1 == uiStack.size() || AllOverLayerIsFloat(static_cast<int>(i)))
            panel->SetActive(true);
        else if (!panel->keepActive)
            panel->SetActive(false);
        // Asked again after the activation, since a script may have closed the panel or an
        // inactive parent may keep it hidden.
        if (LuaBehaviour* still = Alive(ref); still && still->IsActive()) currVisibleUIList.push_back(ref);
    }
    // The orders are dealt out from a copy, so a nested refresh that rewrites currVisibleUIList
    // cannot disturb this walk.
    const std::vector<engine::Ref<LuaBehaviour>> visible = currVisibleUIList;
    for (std::size_t k = 0; k < visible.size(); ++k) {
        LuaBehaviour* panel = visible[k].Get();
        if (!panel) continue;
        const LuaBehaviour* below = k > 0 ? visible[k - 1].Get() : nullptr;
        // A panel above one that has sort objects needs a canvas of its own to be ordered over it.
        // AddCanvas does nothing when there is one already, and the lowest panel has none below to
        // rise above.
        if (below && below->IsSetedOrder()) panel->AddCanvas();
        panel->SetOrders(static_cast<int>(k));
    }
}

// The index must be within the stack, and the caller refreshes afterwards. Index 0 of A, B, C
// gives B, C, A; the entry is copied first because erase shifts the others over its place.
void UIManager::MoveToTop(std::size_t index) {
    engine::Ref<LuaBehaviour> entry = uiStack[index];
    uiStack.erase(uiStack.begin() + static_cast<std::ptrdiff_t>(index));
    uiStack.push_back(entry);
}

// An object that is not in the stack changes nothing, not even the order of the others.
void UIManager::ResumeUI(engine::GameObject* go) {
    if (!go) return;
    for (std::size_t i = 0; i < uiStack.size(); ++i) {
        const LuaBehaviour* panel = uiStack[i].Get();
        if (!panel || panel->gameObject() != go) continue;
        MoveToTop(i);
        RefreshStack();
        return;
    }
}

void UIManager::OnUIDestroy(LuaBehaviour* behaviour) {
    if (!behaviour) return;
    // Type-1 panels go without a refresh, and so does a panel that ClearAllUI is destroying.
    const bool refresh = isRefreshStack_ && behaviour->uiType != 1;
    LogCtrl::Log(engine::lua::Value(std::string("OnUIDestroy++++++++") + LogCtrl::BoolText(refresh)));
    const auto entry = std::find_if(uiStack.begin(), uiStack.end(), [behaviour](const engine::Ref<LuaBehaviour>& ref) {
        return ref.Get() == behaviour;
    });
    // Taken out before the refresh, so that the panel below is treated as the top and shown again.
    if (entry != uiStack.end()) uiStack.erase(entry);
    if (refresh) RefreshStack();
    // The suppression lasts for one notification; ClearAllUI sets it again for each panel it
    // destroys.
    isRefreshStack_ = true;
}

void UIManager::ClearAllUI(engine::GameObject* excludeObj) {
    // Only the excluded panel comes back; type-1 panels are spared but leave the stack.
    engine::Ref<LuaBehaviour> kept;
    // Each entry leaves the stack before its panel is destroyed, and the stack is read afresh
    // every round, because the destruction can call back and change it. With A, B of type 1 and an
    // excluded C, A is destroyed, B lives on outside the stack and C ends up alone in it.
    while (!uiStack.empty()) {
        const engine::Ref<LuaBehaviour> entry = uiStack.front();
        uiStack.erase(uiStack.begin());
        LuaBehaviour* panel = Alive(entry);
        if (!panel) continue;
        if (excludeObj && panel->gameObject() == excludeObj) {
            kept = entry;
        } else if (panel->uiType != 1) {
            // Without this, each destruction would refresh the stack and activate panels that are
            // about to go as well.
            isRefreshStack_ = false;
            DestroyImmediateUI(panel->gameObject());
        }
    }
    if (Alive(kept)) uiStack.push_back(kept);
    ResetUICameraDepth();
}

void UIManager::DestroyImmediateUI(engine::GameObject* ui) {
    if (!ui) return;
    // The notifications below can run scripts that destroy the object, so it is held by handle and
    // checked again before it is handed to the resource manager.
    engine::Ref<engine::GameObject> target(ui);
    if (LuaBehaviour* panel = ui->GetComponent<LuaBehaviour>()) panel->OnDestroyImmediate();
    if (engine::GameObject* go = target.Get()) DestroyPanelObject(go);
}

void UIManager::RefreshSortObjects(engine::Transform* trans) {
    if (!trans) return;
    LuaBehaviour* panel = trans->gameObject()->GetComponent<LuaBehaviour>();
    if (!panel) return;
    // The behaviour's own RefreshSortObjects appends, so without clearing first each drawable
    // would be listed twice.
    panel->sortObjects.clear();
    panel->RefreshSortObjects(trans);
}

void UIManager::ResetUICameraDepth() {
    if (engine::Camera* camera = _uiCamera.Get()) camera->depth = _cameraDepth;
}

void UIManager::ClearRaycastResults() {
    if (TestGraphicRaycasterBase* raycaster = _testGraphicRaycaster.Get()) raycaster->ClearRaycastResults();
}

engine::GameObject* UIManager::GetObjectFromPools(const std::string& path) const {
    const auto found = _uiPools.find(path);
    // A pooled object that was destroyed looks the same as a missing one. The entry stays in the
    // pool after a hit.
    return found != _uiPools.end() ? found->second.Get() : nullptr;
}

void UIManager::AddObjectToPools(const std::string& path, engine::GameObject* go) {
    // The first live object of a path is kept and later ones are ignored; an entry whose object is
    // gone is replaced.
    if (!go || GetObjectFromPools(path)) return;
    _uiPools[path] = go;
}

void UIManager::ClearPools() {
    // The pool is emptied before anything is destroyed, so code run by a destruction finds no
    // dying object in it and cannot alter the map being walked.
    const auto pools = std::exchange(_uiPools, {});
    for (const auto& [path, ref] : pools)
        if (engine::GameObject* go = ref.Get()) DestroyPanelObject(go);
}

void UIManager::BeginSample(const std::string& /*tag*/, bool /*bEnd*/) {}

void UIManager::EndSample() {}

// Leaves the stack as it is; a panel's removal goes through OnUIDestroy.
void UIManager::OnCloseUI(engine::GameObject* /*go*/) {}

}  // namespace game::LuaFramework
