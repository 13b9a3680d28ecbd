/*
 * Plain value rectangle whose upper edges are worked out from corner plus size on each call, so
 * changing x or y moves the rectangle without resizing it.
 */
#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 position() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
