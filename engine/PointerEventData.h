#pragma once

#include <glm/vec2.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {

/// One pointer event as the UI toolkit hands it to handlers. Screen pixels.
struct PointerEventData {
    int pointerId = -1;
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 pressPosition{0.0f, 0.0f};
    glm::vec2 delta{0.0f, 0.0f};
    bool dragging = false;
    /// The object the pointer went down on.
    Ref<GameObject> pointerPress;
    /// The object that receives the drag of this gesture.
    Ref<GameObject> pointerDrag;
    /// The front object under the pointer when the event was raised.
    Ref<GameObject> pointerCurrentRaycast;
    /// The release may still count as a click.
    bool eligibleForClick = false;
};

// Handler interfaces a component implements to receive pointer events of its
// object (delivered by ExecuteEvents).
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(PointerEventData& eventData) = 0;
};
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(PointerEventData& eventData) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(PointerEventData& eventData) = 0;
};

}  // namespace engine
