/*
 * Shows a long list with few objects. Start makes the items from the template, sizes the content
 * for the full entry count and fills the first lines, so the count and callbacks must be set
 * before it runs. Update then compares the scroll position with m_PrevPos and rotates whole lines
 * of m_InstantiateItems, whose order matches the content from m_CurrentIndex on. Filling goes
 * through UpdateItem, which places an item and calls onUpdate.
 */
#include "ui/UILoop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "ui/UIUtils.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;

void UILoop::Deserialize(const engine::SerializedObject& fields) {
    if (GameObject* go = fields.ReadObject("m_Cell")) m_Cell = RectTransform::Of(go);
    fields.Read("m_CellGap", m_CellGap);
    fields.Read("m_Page", m_Page);
    fields.Read("direction", direction);
    fields.Read("m_BufferNo", m_BufferNo);
}

// A copied component still holds the source's template reference, so it is passed through the
// clone map.
void UILoop::OnCloned(const engine::CloneMap& map) {
    m_Cell = map.Remap(m_Cell);
}

// The step from one cell to the next, gap included. Without a template a 100 by 100 step stands
// in.
glm::vec2 UILoop::CellSize() const {
    const RectTransform* cell = m_Cell.Get();
    return cell ? cell->rect().size() + m_CellGap : glm::vec2(100.0f, 100.0f);
}

// Entries across the scroll direction: columns when vertical, rows when horizontal. At least 1,
// because EntryPosition and Update divide by it.
int UILoop::PerLine() const {
    return std::max(1, static_cast<int>(Vertical() ? m_Page.y : m_Page.x));
}

int UILoop::ItemLines() const {
    return std::max(1, static_cast<int>(Vertical() ? m_InstantiateSize.x : m_InstantiateSize.y));
}

glm::vec2 UILoop::EntryPosition(int i) const {
    const glm::vec2 cell = CellSize();
    const auto line = static_cast<float>(i / PerLine());
    const auto place = static_cast<float>(i % PerLine());
    return Vertical() ? glm::vec2(place * cell.x, -line * cell.y) : glm::vec2(line * cell.x, -place * cell.y);
}

void UILoop::Awake() {
    m_ScrollRect = gameObject()->GetComponentInParent<engine::ScrollRect>();
    if (engine::ScrollRect* scroll = m_ScrollRect.Get()) {
        scroll->horizontal = !Vertical();
        scroll->vertical = Vertical();
    }
    m_Rect = RectTransform::Of(gameObject());
    m_Rect->anchoredPosition = {0.0f, 0.0f};
    if (RectTransform* cell = m_Cell.Get()) UIUtils::SetActive(cell->gameObject(), false);
}

// The buffer adds spare lines along the scroll direction only. A vertical page of 4 rows by 3
// columns with a buffer of 1 gives 5 by 3, so 15 items.
void UILoop::Start() {
    m_InstantiateSize = Vertical() ? glm::vec2(m_Page.x + static_cast<float>(m_BufferNo), m_Page.y)
                                   : glm::vec2(m_Page.x, m_Page.y + static_cast<float>(m_BufferNo));
    const int items = std::max(0, static_cast<int>(m_InstantiateSize.x * m_InstantiateSize.y));
    RectTransform* templ = m_Cell.Get();
    m_InstantiateItems.clear();
    for (int i = 0; templ && i < items; ++i) {
        GameObject* copy = engine::Instantiate(templ->gameObject());
        copy->transform()->SetParent(transform(), false);
        RectTransform* rect = RectTransform::Of(copy);
        // Top-left anchors and pivot make EntryPosition's offsets count from the content's
        // top-left corner.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 1.0f};
        copy->name = std::to_string(i);
        // The template was switched off in Awake, so the copy is switched on before onCreate sees
        // it. All items are hidden again below until they get an entry.
        UIUtils::SetActive(copy, true);
        if (onCreate) onCreate(i, copy);
        m_InstantiateItems.emplace_back(rect);
    }
    for (const auto& item : m_InstantiateItems) UIUtils::SetActive(item->gameObject(), false);
    m_PrevPos = 0.0f;
    // Compares names as numbers, so "10" comes after "9". The list order must match the content
    // order for the line rotation to work.
    std::stable_sort(m_InstantiateItems.begin(), m_InstantiateItems.end(), [](const auto& a, const auto& b) {
        return std::atoi(a->gameObject()->name.c_str()) < std::atoi(b->gameObject()->name.c_str());
    });

    const glm::vec2 cell = CellSize();
    const auto rows = m_Page.x;
    const auto cols = m_Page.y;
    const auto count = static_cast<float>(m_ItemsCount);
    glm::vec2 size{cols * cell.x, rows * cell.y};
    // Content is never smaller than one page. With 10 entries in 3 columns and 2 visible rows, it
    // grows to ceil(10 / 3) = 4 rows.
    if (count > rows * cols) {
        size = Vertical() ? glm::vec2(cols * cell.x, std::ceil(count / std::max(cols, 1.0f)) * cell.y)
                          : glm::vec2(std::ceil(count / std::max(rows, 1.0f)) * cell.x, rows * cell.y);
    }
    m_Rect->sizeDelta = size;
    const int shown = std::min(m_ItemsCount, static_cast<int>(m_InstantiateItems.size()));
    for (int i = 0; i < shown; ++i) UpdateItem(i, m_InstantiateItems[static_cast<std::size_t>(i)].Get());
}

void UILoop::UpdateItem(int i, RectTransform* item) {
    if (!item) return;
    const glm::vec2 at = EntryPosition(i);
    item->anchoredPosition = at;
    item->transform()->SetLocalPosition({at.x, at.y, 0.0f});
    // A last line may be only partly filled; its surplus items are placed but hidden, and onUpdate
    // is not called for them.
    const bool has = i < m_ItemsCount;
    UIUtils::SetActive(item->gameObject(), has);
    if (has && onUpdate) onUpdate(i, item->gameObject());
}

void UILoop::FillLine(std::size_t first, int line) {
    const int p = PerLine();
    for (int k = 0; k < p && first + static_cast<std::size_t>(k) < m_InstantiateItems.size(); ++k)
        UpdateItem(line * p + k, m_InstantiateItems[first + static_cast<std::size_t>(k)].Get());
}

void UILoop::Update() {
    const RectTransform* content = m_Rect.Get();
    if (m_ItemsCount <= 0 || !content || m_InstantiateItems.empty()) return;
    const glm::vec2 cell = CellSize();
    const float e = Vertical() ? cell.y : cell.x;
    if (e <= 0.0f) return;
    // Both directions are reduced to a value that falls from 0 as the list scrolls forward.
    const float s = Vertical() ? -content->anchoredPosition.y : content->anchoredPosition.x;
    const int p = PerLine();
    // Capped at the list size, since rotating by more than that would go past the end.
    const auto p_ = static_cast<std::size_t>(std::min<int>(p, static_cast<int>(m_InstantiateItems.size())));
    const int lines = (m_ItemsCount + p - 1) / p;
    const int visible = static_cast<int>(Vertical() ? m_Page.x : m_Page.y);
    // The m_PrevPos at which the last page is reached: 10 lines with 4 visible and a 100-unit cell
    // give -600.
    const float last = -static_cast<float>(lines - visible) * e;
    // One line moves once the scroll is more than two cells past m_PrevPos. With 100-unit cells, s
    // = -250 moves m_PrevPos from 0 to -100, then -150 stops the loop. The reverse loop waits for
    // more than -100, so small movements do not shuffle lines back and forth.
    while (s - m_PrevPos < -2.0f * e && m_PrevPos > last) {
        m_PrevPos -= e;
        std::rotate(m_InstantiateItems.begin(), m_InstantiateItems.begin() + static_cast<std::ptrdiff_t>(p_),
                    m_InstantiateItems.end());
        FillLine(m_InstantiateItems.size() - p_, m_CurrentIndex + ItemLines());
        ++m_CurrentIndex;
    }
    // Rounding treats a tiny negative remainder from repeated float steps as the start.
    while (s - m_PrevPos > -e && std::lround(m_PrevPos) < 0) {
        m_PrevPos += e;
        if (--m_CurrentIndex < 0) {
            m_CurrentIndex = 0;
            break;
        }
        std::rotate(m_InstantiateItems.rbegin(), m_InstantiateItems.rbegin() + static_cast<std::ptrdiff_t>(p_),
                    m_InstantiateItems.rend());
        FillLine(0, m_CurrentIndex);
    }
}

// The index counts positions in the recycled item list, not entries. The callback runs before the
// destroy call, so it can still use the object.
void UILoop::RemoveItem(int index) {
    if (index < 0 || index >= static_cast<int>(m_InstantiateItems.size())) return;
    const auto at = m_InstantiateItems.begin() + index;
    GameObject* item = (*at) ? (*at)->gameObject() : nullptr;
    m_InstantiateItems.erase(at);
    if (onRemove) onRemove(index, item);
    engine::Destroy(item);
}

void UILoop::ClearAll() {
    const RectTransform* templ = m_Cell.Get();
    for (int i = 0; i < transform()->childCount(); ++i) {
        GameObject* child = transform()->GetChild(i)->gameObject();
        if (!templ || child != templ->gameObject()) engine::Destroy(child);
    }
    m_InstantiateItems.clear();
}

// Moves only the content; the next Update brings the recycled lines back to the start.
void UILoop::Reset() {
    if (RectTransform* content = m_Rect.Get()) content->anchoredPosition = {0.0f, 0.0f};
}

}  // namespace game
