#pragma once

#include <functional>

#include "engine/Delegate.h"
#include "engine/EventTrigger.h"
#include "engine/GameObject.h"

namespace game {

/// What the core and the board use of the UI framework's pointer-event
/// listener (ui/EventTriggerListener derives from this and installs itself
/// as the factory): one down and one up callback per element.
class EventTriggerListenerBase : public engine::EventTrigger {
public:
    using PointerCallback = engine::Delegate<void(engine::GameObject*)>;
    using Factory = std::function<EventTriggerListenerBase*(engine::GameObject*)>;

    EventTriggerListenerBase() = default;
    EventTriggerListenerBase(const EventTriggerListenerBase&) = default;

    /// Called with the element's object when a pointer goes down over it;
    /// assigning replaces the previous callback, none removes it.
    PointerCallback onDown;
    /// The same for a pointer going up.
    PointerCallback onUp;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    /// The object's listener, added through the installed factory when it has
    /// none; null for no object, or (logged) when no factory is installed.
    static EventTriggerListenerBase* Get(engine::GameObject* go);
    /// Installs how a listener is added (the UI framework at start-up; tests).
    static void SetFactory(Factory factory);
};

}  // namespace game
