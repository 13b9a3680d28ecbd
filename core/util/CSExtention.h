#pragma once

#include <string>
#include <type_traits>

#include <glm/vec2.hpp>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Delegate.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace game {

/// Extension operations on scene nodes, canvas groups, images and buttons,
/// and the special piece a match shape makes.
class CSExtention {
public:
    /// Local position zero, local scale one, local rotation identity.
    static void Normalize(engine::Transform* transform);
    /// World position zero, local scale one, world rotation identity.
    static void ResetValue(engine::Transform* transform);
    /// Shown: alpha 1 and catching pointer hits; hidden: alpha 0 and not. Nothing for none.
    static void SetVisible(engine::CanvasGroup* group, bool visible);
    /// Native sprite size, then the longer side fitted to `width` keeping the
    /// aspect; local scale one. A zero-sized image keeps its size.
    static void AutoScale(engine::Image* image, float width);
    /// The size AutoScale would give, from the sprite's rectangle; changes nothing.
    static glm::vec2 GetAutoScaleSize(const engine::Image* image, float width);
    /// ":name offsetMin offsetMax sizeDelta rect localScale".
    static std::string ToLogString(const engine::RectTransform* rect);
    /// Destroys every child's object (at the end of the frame), last child first.
    static void RemoveAllChildren(engine::Transform* transform);

    /// The element id of the special a match shape makes: FieldGlyph (2) 1101,
    /// Line4Horizontal (3) 1102, Line4Vertical (4) 1103, ShapeT (8) 1104,
    /// LineFive (16) 1105; any other shape 1001.
    static int ConvertType(int shape);
    template <class Shape>
    requires std::is_enum_v<Shape>
    static int ConvertType(Shape shape) { return ConvertType(static_cast<int>(shape)); }

    /// min <= target <= max.
    template <class T>
    static bool Between(const T& target, const T& min, const T& max) {
        return !(target < min) && !(max < target);
    }
    /// A new map with the same pairs (values copied as values, not deep).
    template <class Map>
    static Map DeepClone(const Map& map) {
        return Map(map.begin(), map.end());
    }

    /// Adds `click` to the button's click event and gives the button a press
    /// feedback: down scales to 0.9 of its scale now, up back, in 0.1 s each.
    /// Replaces any earlier down and up handlers of its pointer listener.
    static void AddNodeClick(engine::Button* button, const engine::Action& click);
    /// Removes `click` and clears the pointer listener's down and up handlers.
    static void RemoveNodeClick(engine::Button* button, const engine::Action& click);
};

}  // namespace game
