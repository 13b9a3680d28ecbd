/*
 * Does the layout arithmetic for one group of the list. Positions are distances down from the
 * content's top and turn negative when an element is placed. Init has to measure the header and
 * cell template before the heights mean anything.
 */
#include "ui/VerticalExpandInfo.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "ui/ListPool_private.h"

namespace game {

void VerticalExpandInfo::Init(engine::GameObject* header, engine::GameObject* cellTemplate) {
    if (header) {
        engine::RectTransform* rect = engine::RectTransform::Of(header);
        const engine::Rect r = rect->rect();
        m_ExpandButtonWidth = r.width;
        m_ExpandButtonHeight = r.height;
        buttongRecTransform = rect;
    }
    if (cellTemplate) {
        engine::RectTransform* rect = engine::RectTransform::Of(cellTemplate);
        rect->pivot = {0.0f, 1.0f};
        rect->anchoredPosition = {0.0f, 0.0f};
        const engine::Rect r = rect->rect();
        m_CellObjectHeight = r.height;
        m_CellObjectWidth = r.width;
    }
}

void VerticalExpandInfo::SetButtonPos(float pos) const {
    const engine::RectTransform* rect = buttongRecTransform.Get();
    if (!rect) return;
    listpool::PlaceAt(rect->gameObject(), 0.0f, -pos);
}

float VerticalExpandInfo::GetAllCellHeight(bool bForce) const {
    if (!bForce && !isExpand) return 0.0f;
    const int rows = std::max(Row, 1);
    // Row is the number of cells side by side. Seven cells with Row 3 fill 3 lines; at cell height
    // 50 and spacing 3 that makes 159.
    const float lines = std::ceil(static_cast<float>(cellCount) / static_cast<float>(rows));
    return (m_CellObjectHeight + static_cast<float>(YSpacing)) * lines;
}

float VerticalExpandInfo::GetCellHeight(int i) const {
    const int r = i / std::max(Row, 1);
    return m_CellObjectHeight * static_cast<float>(r) + static_cast<float>(YSpacing * (r + 1));
}

float VerticalExpandInfo::AllHeight() const {
    return GetAllCellHeight(false) + m_ExpandButtonHeight + static_cast<float>(YSpacing + YSpacing);
}

glm::vec3 VerticalExpandInfo::GetCellPos(int i, float pos) const {
    const auto c = static_cast<float>(i % std::max(Row, 1));
    // With cell width 100, header height 40 and the default spacings, cell 4 of a group at 0 lands
    // at x = 8 + 100 + 20 = 128 and y = -(56 + 40 + 3) = -99.
    return {XSpacing * c + m_CellObjectWidth * c + static_cast<float>(InitXSpacing),
            -(GetCellHeight(i) + m_ExpandButtonHeight + static_cast<float>(YSpacing) + pos), 0.0f};
}

}  // namespace game
