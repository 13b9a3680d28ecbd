#pragma once

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Sprite.h"

namespace engine {

class RectTransform;

/// A UI image showing a sprite. Keeps state only: sprite, colour, hit flag.
class Image : public Component {
public:
    Image() = default;
    Image(const Image&) = default;

    Ref<Sprite> sprite;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
    /// The shown part of a filled image, 0..1.
    float fillAmount = 1.0f;

    /// The element's RectTransform (added when missing); null while detached.
    RectTransform* rectTransform() const;
    /// Sizes the element to the sprite's pixel size with its anchors joined;
    /// nothing without a sprite.
    void SetNativeSize();
};

}  // namespace engine
