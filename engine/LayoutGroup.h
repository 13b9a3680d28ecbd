#pragma once

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/SerializedObject.h"

namespace engine {

/// Insets of a layout group, in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

/// A layout group keeps its settings only: the stand-in arranges no children
/// (see docs/ui-toolkit.md); code that reads the settings places them itself.
class LayoutGroup : public Behaviour {
public:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;

    RectOffset padding;

    void Deserialize(const SerializedObject& fields) override {
        fields.Read("paddingLeft", padding.left);
        fields.Read("paddingRight", padding.right);
        fields.Read("paddingTop", padding.top);
        fields.Read("paddingBottom", padding.bottom);
    }
};

/// A row or column: the gap between neighbouring children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

    float spacing = 0.0f;

    void Deserialize(const SerializedObject& fields) override {
        LayoutGroup::Deserialize(fields);
        fields.Read("spacing", spacing);
    }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() = default;
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() = default;
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

/// A grid of equal cells.
class GridLayoutGroup : public LayoutGroup {
public:
    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};

    void Deserialize(const SerializedObject& fields) override {
        LayoutGroup::Deserialize(fields);
        fields.Read("cellSize", cellSize);
        fields.Read("spacing", spacing);
    }
};

}  // namespace engine
