/*
 * Turns the engine's pointer events on one element into calls of its optional callbacks. Most
 * handlers first relay to the callback for that event and then report a code through
 * eventCallback. Since a callback may destroy the element, handlers check that the listener still
 * exists before touching it again. Press, release and drag handlers share _temPos and _is_drag,
 * which decide whether the following click counts.
 */
#include "ui/EventTriggerListener.h"

#include <memory>
#include <utility>

#include "core/config/RPAssetMgr.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace game {

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* existing = go->GetComponent<EventTriggerListener>()) return existing;
    return go->AddComponent<EventTriggerListener>();
}

EventTriggerListener* EventTriggerListener::Get(const engine::Component* component) {
    return component ? Get(component->gameObject()) : nullptr;
}

EventTriggerListener* EventTriggerListener::AddClick(const engine::Component* component, VoidDelegate fn) {
    EventTriggerListener* listener = Get(component);
    if (listener) listener->onClick2 = std::move(fn);
    return listener;
}

EventTriggerListener* EventTriggerListener::AddEvent(const engine::Component* component, EventDelegate fn) {
    EventTriggerListener* listener = Get(component);
    if (listener) listener->eventCallback = std::move(fn);
    return listener;
}

void EventTriggerListener::DelClick(const engine::Component* component) {
    if (!component) return;
    // Looks the listener up without Get, so removing a click never adds a component.
    if (auto* listener = component->gameObject()->GetComponent<EventTriggerListener>()) listener->DelClick();
}

void EventTriggerListener::DoCallback(int code, engine::PointerEventData* data) {
    if (eventCallback) eventCallback(code, data);
}

// A missing callback counts as success, so the caller goes on to the coded callback. The reference
// taken before the call shows afterwards whether the callback destroyed this listener.
bool EventTriggerListener::Relay(const VoidDelegate& fn) {
    if (!fn) return true;
    const engine::Ref<EventTriggerListener> alive(this);
    const VoidDelegate call = fn;  // the callback may replace itself
    call(gameObject());
    return static_cast<bool>(alive);
}

void EventTriggerListener::OnPointerDown(engine::PointerEventData& eventData) {
    _is_drag = false;
    _temPos = glm::vec3(eventData.position, 0.0f);
    if (Relay(onDown)) DoCallback(Down, &eventData);
}

void EventTriggerListener::OnPointerUp(engine::PointerEventData& eventData) {
    if (!Relay(onUp)) return;
    // Must run before the click arrives. Pressed at (100, 50) and released there, the distance is
    // 0 and a drag is forgiven; released at (103, 54) it is 5, and _is_drag stays as it was.
    if (glm::length(glm::vec3(eventData.position, 0.0f) - _temPos) < 0.1f) _is_drag = false;
    DoCallback(Up, &eventData);
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData& eventData) {
    if (_is_drag) return;
    if (!Relay(onClick2)) return;
    // onClick2 has already run, so it can clear IsRaycastTarget to hold back onClick for this same
    // click. The coded callback is still called.
    if (IsRaycastTarget && !Relay(onClick)) return;
    const engine::Ref<EventTriggerListener> alive(this);
    DoCallback(Click, &eventData);
    // Re-arms onClick for the next click; the check is needed because the coded callback may have
    // destroyed the listener.
    if (alive) IsRaycastTarget = true;
}

void EventTriggerListener::OnBeginDrag(engine::PointerEventData& eventData) {
    _is_drag = true;
    DoCallback(BeginDrag, &eventData);
}

void EventTriggerListener::OnEndDrag(engine::PointerEventData& eventData) {
    // From here on a click is no longer suppressed, so only one that arrives before the drag's end
    // is dropped.
    _is_drag = false;
    DoCallback(EndDrag, &eventData);
}

void EventTriggerListener::OnPointerEnter(engine::PointerEventData& eventData) {
    if (Relay(onEnter)) DoCallback(Enter, &eventData);
}

void EventTriggerListener::OnPointerExit(engine::PointerEventData& eventData) {
    if (!Relay(onExit)) return;
    DoCallback(Exit, &eventData);
    // Uses no member of this listener, so it needs no check after the callback.
    if (RPAssetMgr* quality = RPAssetMgr::instance()) quality->OnClickEvent();
}

void EventTriggerListener::OnSelect(engine::PointerEventData&) {
    Relay(onSelect);
}
void EventTriggerListener::OnUpdateSelected(engine::PointerEventData&) {
    Relay(onUpdateSelect);
}

void EventTriggerListener::OnDestroy() {
    // Tweens can be tied to either the transform or the game object, so both are cleared.
    engine::Tween::Kill(transform(), false);
    engine::Tween::Kill(gameObject(), false);
    onClick = onDown = onEnter = onExit = onUp = onSelect = onUpdateSelect = onClick2 = {};
    eventCallback = {};
}

namespace {

class ListenerFactory final : public EventTriggerListenerBase::Factory {
public:
    EventTriggerListenerBase* Add(engine::GameObject& go) override { return EventTriggerListener::Get(&go); }
};

}  // namespace

void EventTriggerListener::Install() {
    Factory::Install(std::make_shared<ListenerFactory>());
}

}  // namespace game
