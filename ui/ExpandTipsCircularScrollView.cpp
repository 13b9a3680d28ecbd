/*
 * Keeps a recycled grid of cells and one shared panel that opens beneath the row of a clicked
 * cell. Cells get their click listener when GetPoolsObj hands them out, and a click leads to
 * OnClickCell, which settles whether the panel is open, sizes the content and recomputes the place
 * of every entry in m_CellInfos. Init has to run before the first click, because it measures the
 * panel height from which the push on the lower rows is built.
 */
#include "ui/ExpandTipsCircularScrollView.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Button.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "ui/ListPool_private.h"
#include "ui/UIUtils.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;

void ExpandTipsCircularScrollView::Init(CellCallback callBack, CellCallback onClickCallBack) {
    UICircularScrollView::Init(std::move(callBack), std::move(onClickCallBack));
    if (GameObject* tips = m_ExpandTips.Get()) {
        UIUtils::SetActive(tips, false);
        RectTransform* rect = RectTransform::Of(tips);
        // Both anchors go to one corner before the size is set and read: with equal anchors
        // sizeDelta is the panel's real size, so the height measured below does not depend on the
        // parent.
        rect->pivot = rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->sizeDelta.x = m_ContentWidth;
        m_ExpandTipsHeight = rect->rect().height;
    }
    if (GameObject* arrow = m_Arrow.Get()) {
        RectTransform* rect = RectTransform::Of(arrow);
        rect->pivot = {0.5f, 0.5f};
        rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
    }
}

void ExpandTipsCircularScrollView::ShowList(int num) {
    UICircularScrollView::ShowList(num);
    // A new list starts closed, so its first click opens the panel whichever cell it hits.
    m_IsExpand = false;
    m_IsClearList = true;
    lastClickCellName.clear();
    UIUtils::SetActive(m_ExpandTips.Get(), false);
}

GameObject* ExpandTipsCircularScrollView::GetPoolsObj() {
    GameObject* cell = UICircularScrollView::GetPoolsObj();
    if (!cell) return nullptr;
    // operator[] inserts false for an unknown cell, so a reused cell keeps its single listener. A
    // second one would run OnClickCell twice per click and close the panel it had just opened.
    bool& added = isAddedListener[listpool::KeyOf(cell)];
    if (!added) {
        added = true;
        engine::Button* button = cell->GetComponent<engine::Button>();
        if (!button) button = cell->AddComponent<engine::Button>();
        const engine::Ref<ExpandTipsCircularScrollView> self(this);
        const engine::Ref<GameObject> clicked(cell);
        button->onClick.AddListener([self, clicked] {
            if (ExpandTipsCircularScrollView* list = self.Get()) list->OnClickCell(clicked.Get());
        });
    }
    return cell;
}

void ExpandTipsCircularScrollView::OnClickCell(GameObject* cell) {
    if (!cell) return;
    // The state flips unless the panel is open and another cell is clicked; then it stays open and
    // moves. Clicking cells 4, 7 and 7 from closed gives open, open under the row of 7, closed.
    if (!(m_IsExpand && cell->name != lastClickCellName)) m_IsExpand = !m_IsExpand;
    lastClickCellName = cell->name;
    const int row = std::max(m_Row, 1);
    const int entry = std::atoi(cell->name.c_str());
    const int line = entry / row;

    if (GameObject* tips = m_ExpandTips.Get()) {
        UIUtils::SetActive(tips, m_IsExpand);
        tips->transform()->SetLocalPosition(
            {0.0f, -((m_Spacing + m_CellObjectHeight) * static_cast<float>(line + 1) + m_TipsSpacing), 0.0f});
    }
    if (RectTransform* content = m_ContentRectTrans.Get()) {
        const float h = m_IsExpand ? m_ContentHeight + m_ExpandTipsHeight + m_TipsSpacing : m_ContentHeight;
        content->sizeDelta = {m_ContentWidth, std::max(m_PlaneHeight, h)};
    }

    m_MinIndex = -1;
    const float push = m_ExpandTipsHeight + 2.0f * m_TipsSpacing - m_Spacing;
    for (std::size_t i = 0; i < m_CellInfos.size(); ++i) {
        CellInfo& info = m_CellInfos[i];
        const int r = static_cast<int>(i) / row;
        const int c = static_cast<int>(i) % row;
        const float x = m_CellObjectWidth * static_cast<float>(c) + m_Spacing * static_cast<float>(c);
        float y = m_CellObjectHeight * static_cast<float>(r) + m_Spacing * static_cast<float>(r + 1);
        if (m_IsExpand && r >= line + 1) y += push;
        // The record keeps the new place, so cells that scroll in later land there too.
        info.pos = {x, -y, 0.0f};
        if (IsOutRange(-y)) {
            SetPoolsObj(info.obj.Get());
            info.obj = nullptr;
            continue;
        }
        if (GameObject* shown = info.obj.Get()) {
            // A cell that stays in view is just moved; it still shows the same entry, so the fill
            // callback is not called again.
            PlaceCell(shown, info.pos, static_cast<int>(i));
            continue;
        }
        GameObject* taken = GetPoolsObj();
        if (!taken) continue;
        PlaceCell(taken, info.pos, static_cast<int>(i));
        taken->name = std::to_string(i);
        info.obj = taken;
        CallWithIndex(m_FuncCallBackFunc, taken);
    }

    ForgetCellWindow();
    if (GameObject* arrow = m_Arrow.Get()) {
        RectTransform* rect = RectTransform::Of(arrow);
        rect->anchoredPosition.x = cell->transform()->localPosition().x + m_CellObjectWidth * 0.5f;
    }
    // The click callback comes last, so it finds the panel, content size and cells already in
    // their new state.
    CallWithIndex(m_FuncOnClickCallBack, cell);
}

void ExpandTipsCircularScrollView::Deserialize(const engine::SerializedObject& fields) {
    UICircularScrollView::Deserialize(fields);
    if (GameObject* go = fields.ReadObject("m_ExpandTips")) m_ExpandTips = go;
    if (GameObject* go = fields.ReadObject("m_Arrow")) m_Arrow = go;
    fields.Read("m_TipsSpacing", m_TipsSpacing);
}

void ExpandTipsCircularScrollView::OnCloned(const engine::CloneMap& map) {
    UICircularScrollView::OnCloned(map);
    m_ExpandTips = map.Remap(m_ExpandTips);
    m_Arrow = map.Remap(m_Arrow);
}

}  // namespace game
