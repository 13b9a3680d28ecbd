#include "ui/EventTriggerListener.h"

namespace game {

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* existing = go->GetComponent<EventTriggerListener>()) return existing;
    return go->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::Install() {
    EventTriggerListenerBase::SetFactory([](engine::GameObject* go) -> EventTriggerListenerBase* { return Get(go); });
}

}  // namespace game
