#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/PointerEventData.h"

namespace engine {

/// The pointer events an event-trigger entry can listen to.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    BeginDrag = 13,
    EndDrag = 14
};

/// A behaviour that receives every pointer event of its element and runs the
/// entries added for that event; derived listeners override the calls they
/// care about instead.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    EventTrigger() = default;
    EventTrigger(const EventTrigger&) = default;

    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        Event<PointerEventData*> callback;
    };
    std::vector<Entry> triggers;

    void OnPointerEnter(PointerEventData& d) override { Run(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Run(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Run(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Run(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Run(EventTriggerType::PointerClick, d); }
    void OnBeginDrag(PointerEventData& d) override { Run(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Run(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Run(EventTriggerType::EndDrag, d); }

private:
    void Run(EventTriggerType type, PointerEventData& data) {
        // Callbacks may add entries: walk by index over the count at the start.
        const std::size_t count = triggers.size();
        for (std::size_t i = 0; i < count && i < triggers.size(); ++i) {
            if (triggers[i].eventID == type) {
                const Event<PointerEventData*> callback = triggers[i].callback;
                callback.Invoke(&data);
            }
        }
    }
};

}  // namespace engine
