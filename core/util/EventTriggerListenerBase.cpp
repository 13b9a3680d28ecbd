/*
 * Passes an element's pointer-down and pointer-up events to its two optional callbacks. Get reuses
 * the listener already on an object and otherwise asks the factory in the shared slot, which must
 * be installed before a listener can be added.
 */
#include "core/util/EventTriggerListenerBase.h"

#include <utility>

#include "core/log/LogCtrl.h"
#include "engine/HookSlot.h"

namespace game {
namespace {

using Slot = engine::HookSlot<EventTriggerListenerBase::Factory>;

}  // namespace

void EventTriggerListenerBase::OnPointerDown(engine::PointerEventData&) {
    if (onDown) onDown(gameObject());
}

void EventTriggerListenerBase::OnPointerUp(engine::PointerEventData&) {
    if (onUp) onUp(gameObject());
}

EventTriggerListenerBase* EventTriggerListenerBase::Get(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* existing = go->GetComponent<EventTriggerListenerBase>()) return existing;
    return Factory::Current().Add(*go);
}

EventTriggerListenerBase* EventTriggerListenerBase::Factory::Add(engine::GameObject& go) {
    LogCtrl::EngineError("EventTriggerListener.Get: no pointer listener type installed for " + go.name);
    // Get hands this null on to its caller, so the result has to be tested before callbacks are
    // assigned.
    return nullptr;
}

void EventTriggerListenerBase::Factory::Install(std::shared_ptr<Factory> factory) {
    Slot::Install(std::move(factory));
}

EventTriggerListenerBase::Factory& EventTriggerListenerBase::Factory::Current() {
    return Slot::Current();
}

}  // namespace game
