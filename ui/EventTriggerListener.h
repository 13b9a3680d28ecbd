#pragma once

#include <glm/vec3.hpp>

#include "core/util/EventTriggerListenerBase.h"
#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/PointerEventData.h"

namespace game {

/// The UI framework's pointer-event relay of one element: per-event
/// callbacks with the element's object, and one coded callback for all
/// (0 click, 1 down, 2 up, 3 drag begins, 4 drag ends, 5 enter, 6 exit). A
/// drag suppresses the click the release reports, unless the pointer came
/// back to its press point. The core sees it as EventTriggerListenerBase.
class EventTriggerListener : public EventTriggerListenerBase,
                             public engine::ISelectHandler,
                             public engine::IUpdateSelectedHandler {
public:
    using VoidDelegate = PointerCallback;
    using EventDelegate = engine::Delegate<void(int code, engine::PointerEventData* data)>;

    enum Code { Click = 0, Down = 1, Up = 2, BeginDrag = 3, EndDrag = 4, Enter = 5, Exit = 6 };

    EventTriggerListener() = default;
    EventTriggerListener(const EventTriggerListener&) = default;

    VoidDelegate onClick;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;
    /// The callback AddClick sets.
    VoidDelegate onClick2;
    EventDelegate eventCallback;
    /// Pointer position at the last press.
    glm::vec3 _temPos{0.0f};
    /// A drag is going on: the next click is ignored.
    bool _is_drag = false;
    /// When false, the next click skips onClick once.
    bool IsRaycastTarget = true;

    /// The object's listener, added when it has none; null for no object.
    static EventTriggerListener* Get(engine::GameObject* go);
    static EventTriggerListener* Get(const engine::Component* component);
    /// Sets onClick2 of the element's listener; returns the listener.
    static EventTriggerListener* AddClick(const engine::Component* component, VoidDelegate fn);
    /// Sets eventCallback of the element's listener; returns the listener.
    static EventTriggerListener* AddEvent(const engine::Component* component, EventDelegate fn);
    static void DelClick(const engine::Component* component);
    void DelClick() { onClick2 = {}; }
    /// Calls eventCallback with the code and data, when set.
    void DoCallback(int code, engine::PointerEventData* data);

    /// Makes EventTriggerListenerBase::Get add this type (once at start-up).
    static void Install();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnSelect(engine::PointerEventData& eventData) override;
    void OnUpdateSelected(engine::PointerEventData& eventData) override;

protected:
    void OnDestroy() override;

private:
    /// Calls `fn` with the element's object when set; false once this listener is gone.
    bool Relay(const VoidDelegate& fn);
};

}  // namespace game
