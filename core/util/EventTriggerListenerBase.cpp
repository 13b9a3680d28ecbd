#include "core/util/EventTriggerListenerBase.h"

#include <utility>

#include "engine/Log.h"

namespace game {
namespace {

EventTriggerListenerBase::Factory& InstalledFactory() {
    static EventTriggerListenerBase::Factory factory;
    return factory;
}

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
    const Factory& factory = InstalledFactory();
    if (!factory) {
        engine::Debug::LogError("EventTriggerListener.Get: no pointer listener type installed for " + go->name);
        return nullptr;
    }
    return factory(go);
}

void EventTriggerListenerBase::SetFactory(Factory factory) { InstalledFactory() = std::move(factory); }

}  // namespace game
