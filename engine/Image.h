#pragma once

#include "engine/Graphic.h"
#include "engine/Object.h"
#include "engine/Sprite.h"

namespace engine {

/// A UI image showing a sprite. Keeps state only: sprite, colour, hit flag.
class Image : public Graphic {
public:
    Image() = default;
    Image(const Image&) = default;

    Ref<Sprite> sprite;
    /// The shown part of a filled image, 0..1.
    float fillAmount = 1.0f;

    /// Sizes the element to the sprite's pixel size with its anchors joined;
    /// nothing without a sprite.
    void SetNativeSize();
};

}  // namespace engine
