/*
 * Shows a scrolling list of groups, each with a header button and cells that fold away below or
 * beside it. Init measures the header template and must come before ShowList, which parses the
 * counts, builds the group records and lays everything out. Clicks on headers toggle a group and
 * lay out again from there, while scrolling only swaps cells in and out of view. Headers and cells
 * come from pools, and their object names carry the indices that click handlers read back. Indices
 * are zero-based inside and one-based in callbacks.
 */
#include "ui/ExpandCircularScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Button.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "ui/ListPool_private.h"
#include "ui/UIUtils.h"

namespace game {

using engine::GameObject;

namespace {

// "3|5|2" as counts; false for anything else.
bool ParseCounts(const std::string& text, std::vector<int>& counts) {
    // For "3|5|2" the parts start at 0, 2 and 4, and the next start, 6, is past the size of 5 and
    // ends the loop. The <= makes a trailing bar yield an empty part, which is rejected.
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t bar = std::min(text.find('|', start), text.size());
        const std::string part = text.substr(start, bar - start);
        // Nine digits at most keep the value within a 32-bit int. Signs and spaces fail too.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        counts.push_back(std::atoi(part.c_str()));
        start = bar + 1;
    }
    return true;
}

}  // namespace

void ExpandCircularScrollView::Init(GroupCallback callBack, GroupCallback) {
    // The base gets empty callbacks because cells here are reported with their group, through
    // m_FuncCallBackFunc.
    UICircularScrollView::Init(CellCallback{}, CellCallback{});
    m_FuncCallBackFunc = std::move(callBack);
    GameObject* content = m_Content.Get();
    // A button assigned beforehand wins; the child named "Button" is only the fallback.
    if (!m_ExpandButton && content) {
        if (engine::Transform* button = content->transform()->Find("Button")) m_ExpandButton = button->gameObject();
    }
    GameObject* header = m_ExpandButton.Get();
    if (!header) return;
    engine::RectTransform* rect = engine::RectTransform::Of(header);
    m_ExpandButtonX = rect->anchoredPosition.x;
    m_ExpandButtonY = rect->anchoredPosition.y;
    m_ExpandButtonWidth = rect->rect().width;
    m_ExpandButtonHeight = rect->rect().height;
    // The template itself goes into the pool once measured, so it can serve as a header.
    listpool::GiveBack(buttonPoolsObj, header);
    if (engine::Transform* background = header->transform()->Find("background"))
        m_BackgroundOriginSize = engine::RectTransform::Of(background->gameObject())->rect().size();
}

void ExpandCircularScrollView::Init2(GroupCallback callBack, GroupCallback onClickCallBack,
                                     ButtonCallback onButtonClickCallBack) {
    m_FuncOnButtonClickCallBack = std::move(onButtonClickCallBack);
    Init(std::move(callBack), std::move(onClickCallBack));
}

int ExpandCircularScrollView::Rows(int count) const {
    // Rounds up, so a partly filled line takes full space: 5 cells with m_Row 2 make 3 lines. A
    // m_Row below 1 counts as 1, which avoids dividing by zero.
    return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(std::max(m_Row, 1))));
}

// Places header j after j headers and rowsBefore lines of open cells. With header height 40,
// spacing 5 and cell height 60, header 1 after 2 lines is at -(40 + 10 + 130) = -180.
glm::vec3 ExpandCircularScrollView::HeaderPos(int j, int rowsBefore) const {
    const float S = m_Spacing;
    const auto fj = static_cast<float>(j);
    const auto rows = static_cast<float>(rowsBefore);
    if (Vertical())
        return {m_ExpandButtonX, -(m_ExpandButtonHeight * fj + S * (fj + 1.0f) + (S + m_CellObjectHeight) * rows),
                0.0f};
    return {m_ExpandButtonWidth * fj + S * (fj + 1.0f) + (S + m_CellObjectWidth) * rows, m_ExpandButtonY, 0.0f};
}

glm::vec3 ExpandCircularScrollView::CellPos(int j, int i, int rowsBefore) const {
    const float S = m_Spacing;
    const float W = m_CellObjectWidth;
    const float H = m_CellObjectHeight;
    const int R = std::max(m_Row, 1);
    const auto r = static_cast<float>(i / R);
    const auto c = static_cast<float>(i % R);
    const auto groups = static_cast<float>(j + 1);
    const auto rows = static_cast<float>(rowsBefore);
    if (Vertical())
        return {W * c + S * c, -(H * r + S * (r + 1.0f) + (m_ExpandButtonHeight + S) * groups + (S + H) * rows), 0.0f};
    return {W * r + S * (r + 1.0f) + (m_ExpandButtonWidth + S) * groups + (S + W) * rows, -(H * c + S * c), 0.0f};
}

void ExpandCircularScrollView::Listen(GameObject* go, bool header) {
    listpool::ListenOnce(this, m_IsAddedListener, go, header);
}

void ExpandCircularScrollView::ShowList(const std::string& numStr) {
    std::vector<int> counts;
    // Parsing comes before any change, so a malformed string leaves the list on show as it was.
    if (!ParseCounts(numStr, counts)) {
        engine::Debug::LogError("ExpandCircularScrollView.ShowList: '" + numStr +
                                "' is not a list of cell counts such as 3|5|2");
        return;
    }
    // Objects go back to their pools before the records are reassigned, since the records hold the
    // references to them.
    if (shown_) {
        for (ExpandInfo& group : m_ExpandInfos) {
            listpool::GiveBack(buttonPoolsObj, group.button.Get());
            group.button = nullptr;
            for (CellInfo& cell : group.cellInfos) {
                SetPoolsObj(cell.obj.Get());
                cell.obj = nullptr;
            }
        }
    }
    // With an unchanged number of groups each keeps its open or closed state; otherwise all start
    // from m_IsExpand.
    const bool reuse = shown_ && m_ExpandInfos.size() == counts.size();
    if (!reuse) m_ExpandInfos.assign(counts.size(), ExpandInfo{});
    const float extent = (Vertical() ? m_CellObjectHeight : m_CellObjectWidth) + m_Spacing;
    float length = 0.0f;
    for (std::size_t j = 0; j < counts.size(); ++j) {
        ExpandInfo& group = m_ExpandInfos[j];
        if (!reuse) group.isExpand = m_IsExpand;
        group.cellCount = counts[j];
        group.cellInfos.assign(static_cast<std::size_t>(counts[j]), CellInfo{});
        group.size = extent * static_cast<float>(Rows(counts[j]));
        GameObject* header = listpool::Take(buttonPoolsObj, m_ExpandButton.Get(), m_Content.Get());
        if (header) {
            // OnClickExpand reads the group index back from this name.
            header->name = std::to_string(j);
            Listen(header, true);
        }
        group.button = header;
        // A closed group adds only its header and one spacing. With header 40, spacing 5 and cells
        // of 60, an open group of 2 lines adds 130 + 45 = 175, and a closed one 45.
        length += (group.isExpand ? group.size : 0.0f) + m_Spacing +
                  (Vertical() ? m_ExpandButtonHeight : m_ExpandButtonWidth);
    }
    LayOut(0, true);
    // The content follows the groups on every layout, not only the first.
    if (engine::RectTransform* content = m_ContentRectTrans.Get()) {
        if (Vertical())
            content->sizeDelta.y = length;
        else
            content->sizeDelta.x = length;
    }
    shown_ = true;
}

// Walks every group, because the lines open before `from` are needed for the offsets, but places
// only those from `from` on. With fillKept set, cells still on show are filled again and each
// placed header is reported.
void ExpandCircularScrollView::LayOut(int from, bool fillKept) {
    // Rows are counted per group, so each header sits below its own group's cells.
    int rowsBefore = 0;
    for (std::size_t j = 0; j < m_ExpandInfos.size(); ++j) {
        ExpandInfo& group = m_ExpandInfos[j];
        const int jj = static_cast<int>(j);
        if (jj >= from) {
            if (GameObject* header = group.button.Get()) {
                const glm::vec3 p = HeaderPos(jj, rowsBefore);
                listpool::PlaceAt(header, p.x, p.y);
            }
            for (int i = 0; i < group.cellCount; ++i) {
                if (group.isExpand) {
                    PlaceGroupCell(jj, i, CellPos(jj, i, rowsBefore), fillKept);
                } else {
                    // A closed group gives its cells back at once, so none stays visible under the
                    // next header.
                    CellInfo& record = group.cellInfos[static_cast<std::size_t>(i)];
                    SetPoolsObj(record.obj.Get());
                    record.obj = nullptr;
                }
            }
            if (fillKept) CallHeader(jj);
        }
        if (group.isExpand) rowsBefore += Rows(group.cellCount);
    }
}

void ExpandCircularScrollView::PlaceGroupCell(int j, int i, glm::vec3 p, bool fillKept) {
    ExpandInfo& group = m_ExpandInfos[static_cast<std::size_t>(j)];
    CellInfo& record = group.cellInfos[static_cast<std::size_t>(i)];
    // Stored even when the cell is out of range, because ScrollRectListener later tests this
    // position to bring the cell in.
    record.pos = p;
    if (IsOutRange(AxisOf(p))) {
        SetPoolsObj(record.obj.Get());
        record.obj = nullptr;
        return;
    }
    GameObject* cell = record.obj.Get();
    const bool taken = !cell;
    if (taken) cell = GetPoolsObj();
    if (!cell) return;
    listpool::PlaceAt(cell, p.x, p.y);
    cell->name = std::to_string(j) + "-" + std::to_string(i);
    Listen(cell, false);
    record.obj = cell;
    // A cell just taken from the pool may show another entry's content, so it is always filled;
    // one already in place is filled only on request. Cell "1-0" is reported as group 2, cell 1.
    if ((taken || fillKept) && m_FuncCallBackFunc) m_FuncCallBackFunc(group.button.Get(), cell, j + 1, i + 1);
}

// A null cell and index -1 tell the callback that this call is for the header.
void ExpandCircularScrollView::CallHeader(int j) {
    if (m_FuncCallBackFunc)
        m_FuncCallBackFunc(m_ExpandInfos[static_cast<std::size_t>(j)].button.Get(), nullptr, j + 1, -1);
}

void ExpandCircularScrollView::OnClickExpand(int index) {
    const int g = index - 1;
    if (g < 0 || g >= static_cast<int>(m_ExpandInfos.size())) {
        engine::Debug::LogError("ExpandCircularScrollView.OnClickExpand: no group " + std::to_string(index));
        return;
    }
    ExpandInfo& clicked = m_ExpandInfos[static_cast<std::size_t>(g)];
    clicked.isExpand = !clicked.isExpand;
    if (engine::RectTransform* content = m_ContentRectTrans.Get()) {
        // Changes the length by the same group.size that ShowList counted, so opening and closing
        // cancel out.
        const float change = clicked.isExpand ? clicked.size : -clicked.size;
        if (Vertical())
            content->sizeDelta.y += change;
        else
            content->sizeDelta.x += change;
    }
    // Groups before g do not move. Kept cells are not refilled and LayOut reports no headers this
    // way, hence the separate CallHeader for the toggled group.
    LayOut(g, false);
    AdjustBackground(g);
    CallHeader(g);
}

void ExpandCircularScrollView::OnClickExpand(GameObject* header) {
    if (!header) return;
    const int g = listpool::IndicesOf(header->name).first;
    OnClickExpand(g + 1);
    // The call above only logs a bad index and returns, so the range is checked again before the
    // group is read. The callback gets the state after the toggle.
    if (g < 0 || g >= static_cast<int>(m_ExpandInfos.size())) return;
    if (m_FuncOnButtonClickCallBack)
        m_FuncOnButtonClickCallBack(g + 1, m_ExpandInfos[static_cast<std::size_t>(g)].isExpand, header);
}

void ExpandCircularScrollView::OnClickCell(GameObject* cell) {
    if (!cell) return;
    // Takes the name apart as group and cell, as PlaceGroupCell wrote it: "2-4" becomes group 3,
    // cell 5 for the callback.
    const auto [g, i] = listpool::IndicesOf(cell->name);
    if (g < 0 || g >= static_cast<int>(m_ExpandInfos.size())) return;
    if (m_FuncOnClickCallBack)
        m_FuncOnClickCallBack(m_ExpandInfos[static_cast<std::size_t>(g)].button.Get(), cell, g + 1, i + 1);
}

void ExpandCircularScrollView::AdjustBackground(int g) {
    const ExpandInfo& group = m_ExpandInfos[static_cast<std::size_t>(g)];
    // A group size of 130 and a margin of 10 give a growth of 140 along the scroll axis.
    const float grow = group.size + m_BackgroundMargin;
    // A vertical group of 3 or less keeps its background.
    const bool open = group.isExpand && (!Vertical() || group.size > 3.0f);
    listpool::SizeBackground(group.button.Get(), m_BackgroundOriginSize, open,
                             Vertical() ? glm::vec2(0.0f, grow) : glm::vec2(grow, 0.0f));
}

void ExpandCircularScrollView::ScrollRectListener(glm::vec2) {
    if (!shown_) return;
    for (std::size_t j = 0; j < m_ExpandInfos.size(); ++j) {
        // Closed groups hold no cells, and their stored positions may be out of date.
        if (!m_ExpandInfos[j].isExpand) continue;
        for (std::size_t i = 0; i < m_ExpandInfos[j].cellInfos.size(); ++i)
            PlaceGroupCell(static_cast<int>(j), static_cast<int>(i), m_ExpandInfos[j].cellInfos[i].pos, false);
    }
}

void ExpandCircularScrollView::Deserialize(const engine::SerializedObject& fields) {
    UICircularScrollView::Deserialize(fields);
    // Overwrites the button only when the data names one, so Init can still look for the child.
    if (GameObject* go = fields.ReadObject("m_ExpandButton")) m_ExpandButton = go;
    fields.Read("m_BackgroundMargin", m_BackgroundMargin);
    fields.Read("m_IsExpand", m_IsExpand);
}

void ExpandCircularScrollView::OnCloned(const engine::CloneMap& map) {
    UICircularScrollView::OnCloned(map);
    // The copied reference still names the source's button, so it is mapped to the clone's own
    // counterpart.
    m_ExpandButton = map.Remap(m_ExpandButton);
}

}  // namespace game
