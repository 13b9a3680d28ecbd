#pragma once

#include "core/util/EventTriggerListenerBase.h"

namespace game {

/// The UI framework's pointer-event listener of one element. The core sees
/// it as EventTriggerListenerBase (down and up callbacks).
class EventTriggerListener : public EventTriggerListenerBase {
public:
    EventTriggerListener() = default;
    EventTriggerListener(const EventTriggerListener&) = default;

    /// The object's listener, added when it has none; null for no object.
    static EventTriggerListener* Get(engine::GameObject* go);
    /// Makes EventTriggerListenerBase::Get add this type (once at start-up).
    static void Install();
};

}  // namespace game
