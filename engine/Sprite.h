#pragma once

#include <memory>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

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
    /// The pivot, normalised over the rectangle.
    glm::vec2 pivot{0.5f, 0.5f};
    /// The texture it cuts from, when it was made over one.
    Ref<class Texture2D> texture;
    /// A texture made for this sprite alone, which lives as long as it.
    std::shared_ptr<Texture2D> ownedTexture;
};

}  // namespace engine
