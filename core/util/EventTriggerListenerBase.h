#pragma once

#include <memory>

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

    /// How a listener is added to an object that has none. The UI framework
    /// installs its listener type at start-up; the neutral one adds none.
    class Factory {
    public:
        virtual ~Factory() = default;
        /// Adds a listener to `go`; null (logged) when none can be added.
        virtual EventTriggerListenerBase* Add(engine::GameObject& go);

        /// Installs `factory`; null puts the neutral one back.
        static void Install(std::shared_ptr<Factory> factory);
        /// The installed factory, else the neutral one. Valid until the next Install.
        static Factory& Current();
    };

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
};

}  // namespace game
