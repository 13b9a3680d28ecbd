#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Rect.h"

namespace engine {

/// The anchored layout of a UI element, beside its Transform (which keeps
/// position, rotation and scale). Sizes are in canvas units.
class RectTransform : public Component {
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};

    /// Lower-left corner relative to the anchors.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    /// Upper-right corner relative to the anchors.
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    /// The element's rectangle in its own space (pivot at the origin); stretched
    /// anchors add the parent element's size.
    Rect rect() const;
    /// The rectangle's corners in world space (lower-left, upper-left,
    /// upper-right, lower-right), placed by the object's Transform.
    void GetWorldCorners(glm::vec3 corners[4]) const;

    void Deserialize(const SerializedObject& fields) override;

    /// The RectTransform of an object, added when it has none; null for none.
    static RectTransform* Of(GameObject* object);
};

}  // namespace engine
