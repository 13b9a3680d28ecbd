#pragma once

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Object.h"

namespace engine {

class RectTransform;

/// What every UI graphic keeps: colour, hit flag and material (none: the
/// toolkit's default). Images, raw images and texts derive from it.
class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Whether pointer raycasts hit it.
    bool raycastTarget = true;
    /// Null draws with the toolkit's default material.
    Ref<Material> material;

    /// The element's RectTransform (added when missing); null while detached.
    RectTransform* rectTransform() const;
    /// True on an object that is active in the hierarchy.
    bool IsActive() const;
};

}  // namespace engine
