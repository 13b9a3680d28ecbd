#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Object.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

/// One group of an expandable list as a screen describes it.
struct ExpandVerticalInfo {
    std::string itemName;
    float SpacingWidth = 1.0f;
    int itemCount = 1;
    int row = 1;
    bool isExpand = false;

    ExpandVerticalInfo() = default;
    explicit ExpandVerticalInfo(std::string name) : itemName(std::move(name)) {}
    ExpandVerticalInfo(std::string name, float width, int count, int rowCount)
        : itemName(std::move(name)), SpacingWidth(width), itemCount(count), row(rowCount) {}
};

/// One cell of a group: its anchored position in the content and its cell, if in view.
struct VerticalCellInfo {
    glm::vec3 pos{0.0f};
    engine::Ref<engine::GameObject> obj;
};

/// The layout state of one group: header, cells and their measures.
struct VerticalExpandInfo {
    std::string ItemName;
    int Count = 0;
    float XSpacing = 8.0f;
    int Row = 1;
    int YSpacing = 3;
    int InitXSpacing = 20;
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::GameObject> cell;
    bool isExpand = false;
    std::vector<VerticalCellInfo> cellInfos;
    int cellCount = 0;
    std::string itemName;
    float m_ExpandButtonWidth = 0.0f;
    float m_ExpandButtonHeight = 0.0f;
    float m_CellObjectHeight = 0.0f;
    float m_CellObjectWidth = 0.0f;
    engine::Ref<engine::RectTransform> buttongRecTransform;

    /// Takes the header's size and the cell template's size (its pivot becomes top-left).
    void Init(engine::GameObject* header, engine::GameObject* cellTemplate);
    /// Puts the header at (0, -pos).
    void SetButtonPos(float pos) const;
    float GetButtonHeight() const { return m_ExpandButtonHeight + static_cast<float>(YSpacing); }
    /// The height of the group's cell rows; 0 while collapsed unless `bForce`.
    float GetAllCellHeight(bool bForce) const;
    /// The top of cell `i`'s row below the header.
    float GetCellHeight(int i) const;
    /// The group's whole height: header, cells in view of its state, gaps.
    float AllHeight() const;
    /// Cell `i`'s anchored position for a group that starts at `pos`.
    glm::vec3 GetCellPos(int i, float pos) const;
};

}  // namespace game
