/*
 * Gives board pieces their shared behaviour: set-up, drawing order, side hits, fly-bomb
 * reservations and taps. Awake records each sprite's order and layer as a template, and the later
 * order changes are computed from that template, so ResetOrder can restore it. Side hits and fly
 * bombs are kept as lists of ids that the piece checks before reacting. A tap enters at
 * ClickElement, which either applies the chosen prop through the current BoardHost or passes to
 * DoClick.
 */
#include "match/board/BaseElement.h"

#include <algorithm>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/timers/vp_Timer.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/SortingLayer.h"
#include "match/board/BoardHost.h"
#include "match/board/Square.h"
#include "match/level/GuideData.h"

namespace game {

namespace {

constexpr float kSideHitWindow = 0.02f;

}  // namespace

void BaseElement::Awake() {
    elementIntId = static_cast<int>(elementId);
    instanceID = gameObject()->GetInstanceID();
    InitSpriteOrder();
    // With the default itemSize of 109 the scale is about 0.917 and the collider side 1.09, so
    // side times scale is 1. itemSize must not be zero.
    scaleValue = 100.0f / itemSize;
    boxCollider = gameObject()->GetComponent<engine::BoxCollider2D>();
    if (boxCollider) boxCollider->size = glm::vec2(1.0f / scaleValue);
}

// Awake derives elementIntId, scaleValue and the collider size from these fields, so values read
// after it do not reach them.
void BaseElement::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("itemSize", itemSize);
    fields.Read("elementId", elementId);
    fields.Read("skipDrift", skipDrift);
    fields.Read("addCollectTrail", addCollectTrail);
    fields.Read("hideInCover", hideInCover);
    fields.Read("isMatchOnce", isMatchOnce);
}

void BaseElement::OnDestroy() {
    spriteRenderers.clear();
    elemInfo = nullptr;
    square = nullptr;
}

const std::vector<engine::SpriteRenderer*>& BaseElement::SprRenderer() {
    // An empty list means not gathered yet, so a piece without renderers searches again on each
    // call. The returned reference is to the cache itself, which ResearchSprRenderer and
    // InitSpriteOrder empty.
    if (spriteRenderers.empty() && gameObject())
        spriteRenderers = gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    return spriteRenderers;
}

// The overloads hand on to the next shorter one, so a piece kind that overrides only the shortest
// is still reached from the others. The base ignores the arguments.
void BaseElement::InitData(int elemId, bool /*isFromEnterPoint*/) {
    InitData(elemId);
}

void BaseElement::InitData(int /*elemId*/) {
    InitData();
}

// Drops old fly-bomb reservations and puts the sprites back to their recorded orders and layers.
void BaseElement::InitData() {
    flyBombIds.clear();
    ResetOrder();
}

// With isMatchOnce, an id that hits at 0 s and again at 0.01 s causes one SideImpact; once the
// timer has removed it, the same id counts again. Without the flag each hit goes through. Id -1 is
// never treated as a repeat.
void BaseElement::CheckSideImpact(int elemId) {
    if (!isMatchOnce) {
        SideImpact(elemId);
        return;
    }
    if (IsAttckedBySameItem(elemId)) return;
    // Recorded before SideImpact runs, so a further hit by the same id set off inside it is
    // already ignored.
    sideAttackIds.push_back(elemId);
    // The piece may be destroyed before the timer fires, so the callback holds a Ref and tests it
    // instead of using this.
    engine::Ref<BaseElement> self(this);
    vp_Timer::In(kSideHitWindow, vp_Timer::Callback(
                                     [self, elemId] {
                                         BaseElement* element = self.Get();
                                         if (!element) return;
                                         auto& ids = element->sideAttackIds;
                                         auto it = std::find(ids.begin(), ids.end(), elemId);
                                         // Erases one entry only, matching the one push made with
                                         // this timer.
                                         if (it != ids.end()) ids.erase(it);
                                     },
                                     "RemoveSideAttackId"));
    SideImpact(elemId);
}

void BaseElement::SetUIIconTransform(TargetItem& target) {
    BoardHost::Current().FitTargetIcon(target);
}

// A piece without a cell still returns true; only the report to the guide is skipped, as it needs
// the cell's index.
bool BaseElement::DoClick() {
    BoardHost& host = BoardHost::Current();
    if (host.CurGuideFingerEvent() == static_cast<int>(FingerEvent::ElemSlide)) return false;
    if (square) host.DoGuideAction(static_cast<int>(FingerEvent::ElemClick), {square->index});
    return true;
}

bool BaseElement::CanBeHammerTarget() const {
    return square && square->CanBeAttacked();
}

int BaseElement::GetAttackValue() const {
    return elemInfo ? elemInfo->worth : 0;
}

bool BaseElement::CanBeFlyTarget(int flyId, bool /*collectDown*/) {
    return CanBeFlyTarget(flyId);
}

// In the base, only a bomb that has reserved this piece through AddFlyBomb may target it.
bool BaseElement::CanBeFlyTarget(int flyId) {
    return std::find(flyBombIds.begin(), flyBombIds.end(), flyId) != flyBombIds.end();
}

void BaseElement::AddFlyBomb(int id) {
    // Keeping ids unique lets RemoveFlyBomb erase a single entry and makes FlyTargetCount a count
    // of distinct bombs.
    if (std::find(flyBombIds.begin(), flyBombIds.end(), id) == flyBombIds.end()) flyBombIds.push_back(id);
}

bool BaseElement::RemoveFlyBomb(int id) {
    auto it = std::find(flyBombIds.begin(), flyBombIds.end(), id);
    if (it == flyBombIds.end()) return false;
    flyBombIds.erase(it);
    return true;
}

// Clearing the cache first forces a new search. The two lists run parallel to the renderers by
// index. Calling this after orders were changed would make the changed orders the new template.
void BaseElement::InitSpriteOrder() {
    spriteRenderers.clear();
    const auto& renderers = SprRenderer();
    originOrders.clear();
    originLayerIds.clear();
    for (const engine::SpriteRenderer* r : renderers) {
        originOrders.push_back(r->sortingOrder);
        originLayerIds.push_back(engine::SortingLayer::NameToID(r->sortingLayerName));
    }
}

// Does nothing until a template has been recorded. Renderers are matched by index, so if the tree
// has lost some, the missing ones are logged and the rest still restored.
void BaseElement::ResetOrder() {
    if (originOrders.empty()) return;
    const auto& renderers = SprRenderer();
    for (std::size_t i = 0; i < originOrders.size(); ++i) {
        engine::SpriteRenderer* r = i < renderers.size() ? renderers[i] : nullptr;
        if (!r) {
            LogCtrl::EngineError("ResetOrder SprRenderer is null,i =" + std::to_string(i));
            continue;
        }
        r->sortingOrder = originOrders[i];
        r->sortingLayerName = engine::SortingLayer::IDToName(i < originLayerIds.size() ? originLayerIds[i] : 0);
    }
}

// The first sprite gets the given order and the others keep their distance from it: template
// orders 5 and 7 with order 20 give a shift of 15, so 20 and 22.
void BaseElement::SetSortingOrder(int order) {
    const auto& renderers = SprRenderer();
    if (renderers.empty() || originOrders.empty()) return;
    const int shift = order - originOrders[0];
    for (std::size_t i = 0; i < originOrders.size(); ++i)
        SetSpriteRendererSort(i < renderers.size() ? renderers[i] : nullptr, originOrders[i] + shift);
}

// Adds to the template orders, not the current ones, so repeated calls do not pile up: an order of
// 5 with offset 10 is 15 however often it is called.
void BaseElement::AddSortingOrder(int offset) {
    const auto& renderers = SprRenderer();
    for (std::size_t i = 0; i < originOrders.size(); ++i)
        SetSpriteRendererSort(i < renderers.size() ? renderers[i] : nullptr, originOrders[i] + offset);
}

// Leaves the template layers alone, so GetSortingLayerID still reports the recorded layer and
// ResetOrder brings it back.
void BaseElement::SetSortingLayer(const std::string& layerName) {
    const std::string name = engine::SortingLayer::Canonical(layerName);
    for (engine::SpriteRenderer* r : SprRenderer())
        if (r) r->sortingLayerName = name;
}

std::string BaseElement::GetSortingLayerID() const {
    if (originLayerIds.empty()) return "";
    return engine::SortingLayer::IDToName(originLayerIds[0]);
}

void BaseElement::ShowSprite() {
    for (engine::SpriteRenderer* r : SprRenderer())
        if (r) r->enabled = true;
}

void BaseElement::HideSprite() {
    for (engine::SpriteRenderer* r : SprRenderer())
        if (r) r->enabled = false;
}

bool BaseElement::IsAttckedBySameItem(int elemId) const {
    return elemId != -1 && std::find(sideAttackIds.begin(), sideAttackIds.end(), elemId) != sideAttackIds.end();
}

void BaseElement::SetSpriteRendererSort(engine::SpriteRenderer* s, int sort) {
    if (!s) {
        LogCtrl::EngineError("SetSpriteRendererSort is null");
        return;
    }
    s->sortingOrder = sort;
}

// A prop id below 1 means no prop is chosen and the tap is an ordinary click.
void BaseElement::ClickElement() {
    BoardHost& host = BoardHost::Current();
    const int propId = host.SelectPropId();
    if (propId < 1) {
        DoClick();
        return;
    }
    const std::string cellName = square && square->gameObject() ? square->gameObject()->name : "";
    LogCtrl::Log("click element " + cellName + " " + std::to_string(propId) + " " +
                 LogCtrl::BoolText(host.BlockTouch()));
    // Touch is blocked before an effect starts. The two refusing paths below unblock it
    // themselves; the successful ones return without doing so here.
    host.SetBlockTouch(true);
    switch (propId) {
        case 11:
            // Prop 11 is the only one that asks the piece first, and a refusal also skips the
            // dispatch and the guide report below.
            if (!CanBeHammerTarget()) {
                host.SetBlockTouch(false);
                return;
            }
            host.PlayGloveEffect(square);
            break;
        case 12:
            host.PlayHairdryerEffect(square);
            break;
        case 13:
            host.PlayShaverEffect(square);
            break;
        default:
            // The board knows only these three props; anything else would
            // leave the board blocked for good.
            LogCtrl::EngineError("click element: unknown prop id " + std::to_string(propId));
            host.SetBlockTouch(false);
            return;
    }
    MessageCenter::Dispatch("UseGameProp", false);
    if (square) host.DoGuideAction(static_cast<int>(FingerEvent::ElemClick), {square->index});
}

}  // namespace game
