/*
 * Turns the engine's pointer and drag interfaces into assignable callbacks: each handler hands its
 * own delegate and the event data to one static helper, which makes the call. The relay keeps no
 * state beyond the delegates.
 */
#pragma once

#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/PointerEventData.h"

namespace game {

/// Relays the pointer events of its element, with their event data, to callbacks.
class UIEventTrigger : public engine::MonoBehaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IDropHandler {
public:
    using EventDataDelegate = engine::Delegate<void(engine::PointerEventData*)>;

    UIEventTrigger() = default;
    UIEventTrigger(const UIEventTrigger&) = default;

    // An event whose delegate is unset is dropped silently, so a screen assigns only those it
    // needs. Assigning one replaces the earlier callback.
    EventDataDelegate onDown, onUp, onClick, onBeginDrag, onDrag, onEndDrag, onDrop;

    /// The object's relay, added when it has none; null for no object.
    static UIEventTrigger* Get(engine::GameObject* go);

    void OnPointerDown(engine::PointerEventData& d) override { Relay(onDown, d); }
    void OnPointerUp(engine::PointerEventData& d) override { Relay(onUp, d); }
    void OnPointerClick(engine::PointerEventData& d) override { Relay(onClick, d); }
    void OnBeginDrag(engine::PointerEventData& d) override { Relay(onBeginDrag, d); }
    void OnDrag(engine::PointerEventData& d) override { Relay(onDrag, d); }
    void OnEndDrag(engine::PointerEventData& d) override { Relay(onEndDrag, d); }
    void OnDrop(engine::PointerEventData& d) override { Relay(onDrop, d); }

private:
    // Handlers receive the event data by reference, so the pointer given to the callback is not
    // null here. Callbacks get the same object, not a copy, and their changes to it reach the
    // caller.
    static void Relay(const EventDataDelegate& callback, engine::PointerEventData& d) {
        const EventDataDelegate call = callback;  // the callback may replace itself
        if (call) call(&d);
    }
};

}  // namespace game
