/*
 * Shows a long list with few cell objects: each entry has a record with its position, but just
 * those in view hold a cell, and the rest share a pool. Init must come first, as it measures the
 * cell and finds the content; ShowList then builds the records and places the first cells.
 * Scrolling runs UpdateCheck, which returns cells that left the view and fills those that entered.
 * A cell's object name holds its zero-based index, from which the callbacks get their one-based
 * number, so renaming a cell breaks the link.
 */
#include "ui/CircularListCore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "ui/UIUtils.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;

void CircularListCore::OnBeginDrag(engine::PointerEventData&) {}
void CircularListCore::OnEndDrag(engine::PointerEventData&) {}
void CircularListCore::OnDrag(engine::PointerEventData&) {}

void CircularListCore::Init(CellCallback callBack) {
    Init(std::move(callBack), nullptr);
}

// The button callback is replaced only when one is given; the fill and click callbacks are
// replaced on each call, and the one-argument form clears the click callback.
void CircularListCore::Init(CellCallback callBack, CellCallback onClickCallBack, ButtonCallback onButtonClickCallBack) {
    if (onButtonClickCallBack) m_FuncOnButtonClickCallBack = std::move(onButtonClickCallBack);
    Init(std::move(callBack), std::move(onClickCallBack));
}

void CircularListCore::Init(CellCallback callBack, CellCallback onClickCallBack) {
    m_FuncCallBackFunc = std::move(callBack);
    m_FuncOnClickCallBack = std::move(onClickCallBack);
    // Later calls swap the callbacks and stop here. This flag differs from m_IsInited by one
    // letter's case: that one says a layout has been done.
    if (m_isInited) return;

    m_ScrollRect = gameObject()->GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (scroll && scroll->content) m_Content = scroll->content->gameObject();
    GameObject* content = m_Content.Get();
    // Without an assigned template the first child of the content serves as one.
    if (!m_CellGameObject && content && content->transform()->childCount() > 0)
        m_CellGameObject = content->transform()->GetChild(0)->gameObject();

    if (GameObject* cell = m_CellGameObject.Get()) {
        // The template itself goes into the pool and is hidden, so it becomes the first cell
        // handed out and no spare copy remains in view.
        SetPoolsObj(cell);
        RectTransform* cellRect = RectTransform::Of(cell);
        cellRect->pivot = {0.0f, 1.0f};
        ApplyAnchorRule(cellRect);
        cellRect->anchoredPosition = {0.0f, 0.0f};
        // Measured after the anchors are settled, because stretched anchors make the rect depend
        // on the parent. These two sizes drive all positions and view tests.
        const engine::Rect r = cellRect->rect();
        m_CellObjectHeight = r.height;
        m_CellObjectWidth = r.width;
    }

    rectTrans = RectTransform::Of(gameObject());
    UpdateSize();
    if (content) {
        m_ContentRectTrans = RectTransform::Of(content);
        const engine::Rect r = m_ContentRectTrans->rect();
        m_ContentHeight = r.height;
        m_ContentWidth = r.width;
        m_ContentRectTrans->pivot = {0.0f, 1.0f};
        ApplyAnchorRule(m_ContentRectTrans.Get());
    }

    if (scroll) {
        // Removes every listener, also those others have added, so outside code has to subscribe
        // after Init.
        scroll->onValueChanged.RemoveAllListeners();
        scroll->onValueChanged.AddListener(
            engine::Delegate<void(glm::vec2)>::Bind(this, &CircularListCore::ScrollRectListener));
        if (m_PointingFirstArrow || m_PointingEndArrow) {
            scroll->onValueChanged.AddListener(
                engine::Delegate<void(glm::vec2)>::Bind(this, &CircularListCore::ScrollArrowListener));
            UpdateArrows();
        }
    }
    m_isInited = true;
}

// Keeps a rect pinned to the start of the scroll axis. A vertical list accepts the top left point
// or a stretch along the top edge, a horizontal one the top left point or a stretch along the left
// edge; other anchors are replaced by the stretched form. PositionOf counts from that corner.
void CircularListCore::ApplyAnchorRule(RectTransform* rect) const {
    const glm::vec2 min = rect->anchorMin;
    const glm::vec2 max = rect->anchorMax;
    if (m_Direction == e_Direction::Vertical) {
        const bool accepted =
            min == glm::vec2(0.0f, 1.0f) && (max == glm::vec2(0.0f, 1.0f) || max == glm::vec2(1.0f, 1.0f));
        if (!accepted) {
            rect->anchorMin = {0.0f, 1.0f};
            rect->anchorMax = {1.0f, 1.0f};
        }
    } else {
        const bool accepted =
            max == glm::vec2(0.0f, 1.0f) && (min == glm::vec2(0.0f, 1.0f) || min == glm::vec2(0.0f, 0.0f));
        if (!accepted) {
            rect->anchorMin = {0.0f, 0.0f};
            rect->anchorMax = {0.0f, 1.0f};
        }
    }
}

// Runs the fill callback again for cells in view without moving them, for when the data has
// changed but the number of entries has not.
void CircularListCore::UpdateList() {
    for (const CellInfo& info : m_CellInfos) {
        GameObject* cell = info.obj.Get();
        if (cell && !IsOutRange(AxisOf(info.pos))) CallWithIndex(m_FuncCallBackFunc, cell);
    }
}

// The index is one-based, as in the callbacks. Entries out of range, without a cell or out of view
// are passed over; they are filled when they scroll in.
void CircularListCore::UpdateCell(int index) {
    if (index < 1 || index > static_cast<int>(m_CellInfos.size())) return;
    const CellInfo& info = m_CellInfos[static_cast<std::size_t>(index - 1)];
    GameObject* cell = info.obj.Get();
    if (cell && !IsOutRange(AxisOf(info.pos))) CallWithIndex(m_FuncCallBackFunc, cell);
}

void CircularListCore::ShowList(const std::string&) {}

glm::vec3 CircularListCore::PositionOf(int i) const {
    const int row = std::max(m_Row, 1);
    const auto line = static_cast<float>(i / row);
    const auto place = static_cast<float>(i % row);
    if (m_Direction == e_Direction::Vertical)
        return {m_CellObjectWidth * place + m_Spacing * place, -(m_CellObjectHeight * line + m_Spacing * line), 0.0f};
    return {m_CellObjectWidth * line + m_Spacing * line, -(m_CellObjectHeight * place + m_Spacing * place), 0.0f};
}

void CircularListCore::ShowList(int num) {
    Layout(num, false);
}

// Rebuilds the records for num entries. It sizes the content, returns surplus cells to the pool,
// then walks the entries in order and gives a cell to those in view. Without a content rect
// nothing happens, and a negative count is taken as 0.
void CircularListCore::Layout(int num, bool keepScroll) {
    RectTransform* content = m_ContentRectTrans.Get();
    if (!content) return;
    num = std::max(num, 0);
    m_MinIndex = -1;
    m_MaxIndex = -1;
    const int row = std::max(m_Row, 1);
    const float lines = std::ceil(static_cast<float>(num) / static_cast<float>(row));
    const glm::vec2 visible = VisibleSize();
    if (m_Direction == e_Direction::Vertical) {
        // Counts a spacing after the last line too: 10 entries in rows of 3 make 4 lines, and with
        // height 50 and spacing 10 that is 240. The content is still made at least as tall as the
        // view.
        m_ContentHeight = (m_Spacing + m_CellObjectHeight) * lines;
        m_ContentWidth = content->sizeDelta.x;
        content->sizeDelta = {m_ContentWidth, std::max(m_ContentHeight, visible.y)};
    } else {
        m_ContentWidth = (m_Spacing + m_CellObjectWidth) * lines;
        m_ContentHeight = content->sizeDelta.y;
        content->sizeDelta = {std::max(m_ContentWidth, visible.x), m_ContentHeight};
    }
    // Goes back to the start when the number of entries changes. Showing the same number again
    // keeps the scroll position, as does keepScroll.
    if (num != m_MaxCount && !keepScroll) {
        glm::vec2 start = content->anchoredPosition;
        if (m_Direction == e_Direction::Vertical)
            start.y = 0.0f;
        else
            start.x = 0.0f;
        if (engine::ScrollRect* scroll = m_ScrollRect.Get(); scroll && scroll->content.Get() == content)
            scroll->MoveContentTo(start);
        else
            content->anchoredPosition = start;
    }

    // The number of leading entries that carry over. Going from 10 entries to 6 keeps 6 and pools
    // the cells of the other four before the loop below needs any; with m_IsClearList all of them
    // are pooled.
    int keep = 0;
    if (m_IsInited) {
        if (!m_IsClearList) keep = std::min(num, m_MaxCount);
        for (std::size_t i = static_cast<std::size_t>(keep); i < m_CellInfos.size(); ++i) {
            SetPoolsObj(m_CellInfos[i].obj.Get());
            m_CellInfos[i].obj = nullptr;
        }
    }
    // The old records are moved aside because the new vector is refilled from scratch, while kept
    // entries still need their former position and cell.
    std::vector<CellInfo> old = std::move(m_CellInfos);
    m_CellInfos.assign(static_cast<std::size_t>(num), CellInfo{});
    BeforeLayoutCells();

    for (int i = 0; i < num; ++i) {
        CellInfo& info = m_CellInfos[static_cast<std::size_t>(i)];
        if (i < keep) {
            const CellInfo& was = old[static_cast<std::size_t>(i)];
            // A kept entry takes over its old position and is not run through PositionOf again.
            info.pos = was.pos;
            if (IsOutRange(AxisOf(was.pos))) {
                SetPoolsObj(was.obj.Get());
                OnEntryOutOfView();
                continue;
            }
            GameObject* cell = was.obj.Get();
            if (cell) PrepareKeptCell(cell);
            // A kept entry in view may have had no cell, for instance after the view moved; it
            // then takes one from the pool.
            AttachCell(info, cell ? cell : GetPoolsObj(), i);
            continue;
        }
        info.pos = PositionOf(i);
        if (IsOutRange(AxisOf(info.pos))) {
            OnEntryOutOfView();
            continue;
        }
        AttachCell(info, GetPoolsObj(), i);
    }
    m_MaxCount = num;
    m_IsInited = true;
    // Taken after the loop, since the search needs the positions of all records. UpdateCheck
    // starts from this window.
    cellWindow_ = ViewWindow();
    UpdateArrows();
}

// Records the range of entries in view, then fills the cell. The caller goes upwards, so the first
// index is the lowest and the latest the highest. The name has to be set before the callback,
// which gets its number from it.
void CircularListCore::AttachCell(CellInfo& info, GameObject* cell, int i) {
    if (m_MinIndex == -1) m_MinIndex = i;
    m_MaxIndex = i;
    if (!cell) return;
    PlaceCell(cell, info.pos, i);
    cell->name = std::to_string(i);
    info.obj = cell;
    UIUtils::SetActive(cell, true);
    CallWithIndex(m_FuncCallBackFunc, cell);
}

void CircularListCore::PlaceCell(GameObject* cell, glm::vec3 pos, int) {
    cell->transform()->SetLocalPosition(pos);
}

void CircularListCore::ScrollRectListener(glm::vec2) {
    UpdateCheck();
}

void CircularListCore::ScrollArrowListener(glm::vec2) {
    UpdateArrows();
}

// Records lie in entry order along the axis, so the entries in view are one
// run of indices, found by bisection. A scroll visits that run and the run
// that held cells before: its cost follows the cells in view, not the entries.
int CircularListCore::SideOfView(float pos) const {
    // Gives -1 before the view, 0 in it and 1 after it; without content everything counts as
    // after, which makes the window empty. In a vertical list with cells of 50 and a view of 200,
    // an entry at -120 is in view at scroll 0, and at scroll 180 gives 60, above 50, so it is
    // before the view. An entry that just touches an edge is still in view.
    const RectTransform* content = m_ContentRectTrans.Get();
    if (!content) return 1;
    const glm::vec2 visible = VisibleSize();
    if (m_Direction == e_Direction::Vertical) {
        const float p = content->anchoredPosition.y + pos;
        return p > m_CellObjectHeight ? -1 : (p < -visible.y ? 1 : 0);
    }
    const float p = content->anchoredPosition.x + pos;
    return p < -m_CellObjectWidth ? -1 : (p > visible.x ? 1 : 0);
}

// Returns a half-open pair: the first entry in view and the one after the last. The bisection is
// valid only while the positions run in one direction along the axis.
std::pair<std::size_t, std::size_t> CircularListCore::ViewWindow() const {
    const auto side = [this](const CellInfo& info) { return SideOfView(AxisOf(info.pos)); };
    const auto lo = std::partition_point(m_CellInfos.begin(), m_CellInfos.end(),
                                         [&](const CellInfo& info) { return side(info) < 0; });
    const auto hi = std::partition_point(lo, m_CellInfos.end(), [&](const CellInfo& info) { return side(info) <= 0; });
    return {static_cast<std::size_t>(lo - m_CellInfos.begin()), static_cast<std::size_t>(hi - m_CellInfos.begin())};
}

// Widens the remembered window to all records, so the next UpdateCheck visits every one and also
// finds cells that lie outside the last view.
void CircularListCore::ForgetCellWindow() {
    cellWindow_ = {0, m_CellInfos.size()};
}

std::pair<std::size_t, std::size_t> CircularListCore::ViewWindowFrom(std::pair<std::size_t, std::size_t> last) const {
    const std::size_t n = m_CellInfos.size();
    // An empty window, or one reaching past the records, gives no starting point, so the full
    // search is used.
    if (last.first >= last.second || last.second > n) return ViewWindow();
    // A scroll moves the run a few records: step its ends from where they were.
    const auto side = [this](std::size_t i) { return SideOfView(AxisOf(m_CellInfos[i].pos)); };
    std::size_t lo = last.first;
    while (lo > 0 && side(lo - 1) >= 0) --lo;
    while (lo < n && side(lo) < 0) ++lo;
    // Starting no lower than lo keeps the pair in order even when the view has jumped past the
    // whole old window.
    std::size_t hi = std::max(lo, last.second);
    while (hi > lo && side(hi - 1) > 0) --hi;
    while (hi < n && side(hi) <= 0) ++hi;
    return {lo, hi};
}

void CircularListCore::UpdateCheck() {
    const auto [viewLo, viewHi] = ViewWindowFrom(cellWindow_);
    // The union covers both the entries that leave and those that enter. Going from {4, 9} to {6,
    // 11} visits 4 to 10: entries 4 and 5 give up their cells, and 9 and 10 take them. Scrolling
    // back meets the entering entries first, so the pool may have to make new cells.
    const std::size_t from = std::min(viewLo, cellWindow_.first);
    const std::size_t to = std::max(viewHi, cellWindow_.second);
    // Stored before any callback runs, so that a layout started by a callback can set its own
    // window without having it overwritten here.
    cellWindow_ = {viewLo, viewHi};
    // A fill callback may lay the list out again: the size is read each step.
    for (std::size_t i = from; i < to && i < m_CellInfos.size(); ++i) {
        CellInfo& info = m_CellInfos[i];
        if (IsOutRange(AxisOf(info.pos))) {
            if (info.obj) {
                SetPoolsObj(info.obj.Get());
                info.obj = nullptr;
            }
        } else if (!info.obj) {
            GameObject* cell = GetPoolsObj();
            if (!cell) continue;
            PlaceCell(cell, info.pos, static_cast<int>(i));
            cell->name = std::to_string(i);
            info.obj = cell;
            // Comes last in the step, because the callback may replace the records and leave info
            // dangling.
            CallWithIndex(m_FuncCallBackFunc, cell);
        }
    }
}

glm::vec2 CircularListCore::VisibleSize() const {
    const RectTransform* rect = rectTrans.Get();
    if (!rect) return {0.0f, 0.0f};
    const engine::Rect r = rect->rect();
    return {r.width, r.height};
}

// True exactly where SideOfView is not 0, so the two tests must be changed together; otherwise the
// window would include entries that this one rejects.
bool CircularListCore::IsOutRange(float pos) {
    const RectTransform* content = m_ContentRectTrans.Get();
    if (!content) return true;
    const glm::vec2 visible = VisibleSize();
    if (m_Direction == e_Direction::Vertical) {
        const float p = content->anchoredPosition.y + pos;
        return p > m_CellObjectHeight || p < -visible.y;
    }
    const float p = content->anchoredPosition.x + pos;
    return p < -m_CellObjectWidth || p > visible.x;
}

GameObject* CircularListCore::GetPoolsObj() {
    GameObject* cell = nullptr;
    // Objects destroyed while in the pool come back as null and are dropped until a live one turns
    // up.
    while (!cell && !poolsObj.empty()) {
        cell = poolsObj.back().Get();
        poolsObj.pop_back();
    }
    // With the pool empty the template is copied, even if it is showing an entry itself; the fill
    // callback then has to overwrite whatever the copy brought along.
    if (!cell) cell = engine::Instantiate(m_CellGameObject.Get());
    if (!cell) return nullptr;
    if (GameObject* content = m_Content.Get()) cell->transform()->SetParent(content->transform(), true);
    // Set after the parent, so that the new parent cannot leave the cell at another scale.
    cell->transform()->SetLocalScale(glm::vec3(1.0f));
    UIUtils::SetActive(cell, true);
    return cell;
}

// Ignores null, so records without a cell can be passed in as they are. There is no check for a
// cell already in the pool: the caller must drop its own reference, or two entries could end up
// sharing one cell.
void CircularListCore::SetPoolsObj(GameObject* cell) {
    if (!cell) return;
    poolsObj.emplace_back(cell);
    UIUtils::SetActive(cell, false);
}

void CircularListCore::OnClickCell(GameObject*) {}
void CircularListCore::OnClickExpand(int) {}
void CircularListCore::SetToPageIndex(int) {}

void CircularListCore::UpdateSize() {
    const glm::vec2 visible = VisibleSize();
    m_PlaneWidth = visible.x;
    m_PlaneHeight = visible.y;
}

// Reads the zero-based index back from the cell names. The result is 0 both when entry 0 is the
// highest with a cell and when there are no cells.
int CircularListCore::GetMaxIndex() const {
    int best = 0;
    for (const CellInfo& info : m_CellInfos) {
        if (const GameObject* cell = info.obj.Get()) best = std::max(best, std::atoi(cell->name.c_str()));
    }
    return best;
}

// Lets go of the fill and click callbacks. CallWithIndex tests for an empty one, so later
// scrolling still moves cells but no longer fills them.
void CircularListCore::DisposeAll() {
    m_FuncCallBackFunc = nullptr;
    m_FuncOnClickCallBack = nullptr;
}

void CircularListCore::Deserialize(const engine::SerializedObject& fields) {
    if (GameObject* go = fields.ReadObject("m_PointingFirstArrow")) m_PointingFirstArrow = go;
    if (GameObject* go = fields.ReadObject("m_PointingEndArrow")) m_PointingEndArrow = go;
    if (GameObject* go = fields.ReadObject("m_CellGameObject")) m_CellGameObject = go;
    fields.Read("m_Direction", m_Direction);
    fields.Read("m_IsShowArrow", m_IsShowArrow);
    fields.Read("m_AnimateSmoothly", m_AnimateSmoothly);
    fields.Read("m_Row", m_Row);
    fields.Read("m_Spacing", m_Spacing);
    // The row count is a divisor in the layout, so a value below 1 is reported and replaced.
    if (m_Row < 1) {
        engine::Debug::LogError(fields.Source() + ": m_Row " + std::to_string(m_Row) + " is below 1; 1 is used");
        m_Row = 1;
    }
}

void CircularListCore::OnCloned(const engine::CloneMap& map) {
    m_PointingFirstArrow = map.Remap(m_PointingFirstArrow);
    m_PointingEndArrow = map.Remap(m_PointingEndArrow);
    m_CellGameObject = map.Remap(m_CellGameObject);
}

// Sends all cells to the pool but keeps the records and their positions, so a later UpdateCheck
// can fill the entries in view again.
void CircularListCore::ReleaseCells() {
    for (CellInfo& info : m_CellInfos) {
        SetPoolsObj(info.obj.Get());
        info.obj = nullptr;
    }
}

void CircularListCore::OnDestroy() {
    DisposeAll();
    // Destroys what lies in the pool; cells still held by records are not touched here.
    for (const engine::Ref<GameObject>& cell : poolsObj) engine::Destroy(cell.Get());
    poolsObj.clear();
}

// Turns the zero-based name into the one-based number scripts see: a cell named 7 reports 8.
void CircularListCore::CallWithIndex(const CellCallback& fn, GameObject* cell) {
    if (fn && cell) fn(cell, std::atoi(cell->name.c_str()) + 1);
}

void CircularListCore::UpdateArrows() {
    engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (!scroll) return;
    const bool vertical = m_Direction == e_Direction::Vertical;
    const double pos = vertical ? scroll->verticalNormalizedPosition() : scroll->horizontalNormalizedPosition();
    const float extent = vertical ? m_ContentHeight : m_ContentWidth;
    const glm::vec2 visible = VisibleSize();
    const float shown = vertical ? visible.y : visible.x;
    GameObject* first = m_PointingFirstArrow.Get();
    GameObject* end = m_PointingEndArrow.Get();
    // When less than 10 units lie outside the view there is practically nothing to scroll to, and
    // both arrows are hidden.
    if (extent - shown < 10.0f) {
        UIUtils::SetActive(first, false);
        UIUtils::SetActive(end, false);
    } else if (pos >= 0.9) {
        UIUtils::SetActive(first, false);
        UIUtils::SetActive(end, true);
    } else {
        UIUtils::SetActive(first, true);
        UIUtils::SetActive(end, pos > 0.1);
    }
}

}  // namespace game
