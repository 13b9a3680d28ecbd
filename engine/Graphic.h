#pragma once

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Object.h"

namespace engine {

class RectTransform;

/// What every UI graphic keeps: colour, hit flag and material (none: the
/// toolkit's default, drawn in render queue kDefaultRenderQueue). Images,
/// raw images and texts derive from it; a disabled graphic is not shown
/// and takes no hits.
class Graphic : public Behaviour {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    /// The render queue of the toolkit's default UI material.
    static constexpr int kDefaultRenderQueue = 3000;

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Whether pointer raycasts hit it.
    bool raycastTarget = true;
    /// Null draws with the toolkit's default material.
    Ref<Material> material;

    /// The element's RectTransform (added when missing); null while detached.
    RectTransform* rectTransform() const;
    /// True while enabled on an object that is active in the hierarchy.
    bool IsActive() const;
};

}  // namespace engine
