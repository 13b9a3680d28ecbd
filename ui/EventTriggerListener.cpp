#include "ui/EventTriggerListener.h"

#include <memory>

namespace game {

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* existing = go->GetComponent<EventTriggerListener>()) return existing;
    return go->AddComponent<EventTriggerListener>();
}

namespace {

class ListenerFactory final : public EventTriggerListenerBase::Factory {
public:
    EventTriggerListenerBase* Add(engine::GameObject& go) override { return EventTriggerListener::Get(&go); }
};

}  // namespace

void EventTriggerListener::Install() { Factory::Install(std::make_shared<ListenerFactory>()); }

}  // namespace game
