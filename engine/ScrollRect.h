#pragma once

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"
#include "engine/RectTransform.h"

namespace engine {

/// A scroll view: dragging moves `content` inside `viewport` along the
/// enabled axes. Normalized positions run 0 to 1 over the scrollable range:
/// x 0 shows the content's left edge, y 1 shows its top (see docs/ui-toolkit.md).
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    /// How a drag may move the content: Unrestricted goes beyond the scroll
    /// range, Clamped stays within it (the engine's numbers).
    enum class MovementType { Unrestricted = 0, Clamped = 2 };

    ScrollRect() = default;
    /// A copy keeps the settings; listeners added at run time stay with the original.
    ScrollRect(const ScrollRect& other)
        : Behaviour(other),
          content(other.content),
          viewport(other.viewport),
          horizontal(other.horizontal),
          vertical(other.vertical),
          movementType(other.movementType) {}

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    /// Raised with the normalized position whenever the content moves.
    Event<glm::vec2> onValueChanged;
    /// A drag is going on.
    bool dragging = false;

    glm::vec2 normalizedPosition() const;
    /// Puts the content at anchored position `p`; its Transform moves by the
    /// same offset, so hit tests follow the scroll. Raises no event.
    void MoveContentTo(glm::vec2 p);
    void SetNormalizedPosition(glm::vec2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }

    void Deserialize(const SerializedObject& fields) override;
    void OnCloned(const CloneMap& map) override;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

private:
    /// How far the content can move on each axis (0 when it fits).
    glm::vec2 Range() const;
};

}  // namespace engine
