#pragma once

#include <string>
#include <utility>

#include "engine/Object.h"
#include "engine/Rect.h"

namespace engine {

/// A sprite asset: a named rectangle of a texture, in pixels. Owned by
/// whoever loaded it; images hold it by Ref.
class Sprite : public Object {
public:
    Sprite() = default;
    Sprite(std::string spriteName, Rect pixelRect) : name(std::move(spriteName)), rect(pixelRect) {}

    std::string name;
    Rect rect;
    float pixelsPerUnit = 100.0f;
};

}  // namespace engine
