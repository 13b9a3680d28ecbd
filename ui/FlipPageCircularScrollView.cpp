/*
 * Turns a scrolling list into one that settles on pages. ShowList computes a normalized scroll
 * position for each page step; the end of a drag or SetToPageIndex picks one of them as
 * m_TargetPos, and Update then glides there frame by frame. m_IsDrag suspends the glide while the
 * user holds the list. Page numbers are 0-based inside the class and 1-based in the callback and
 * in SetToPageIndex.
 */
#include "ui/FlipPageCircularScrollView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/SerializedObject.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {

using engine::GameObject;

void FlipPageCircularScrollView::ShowList(int num) {
    UICircularScrollView::ShowList(num);
    m_NavigationList.clear();
    // A step advances by one entry, not by a full page: 5 entries with 2 per page give 3 steps and
    // the positions 0, 1/3, 2/3 and 1. When everything fits on one page, just position 0 remains.
    m_AllPageCount = m_MaxCount - m_OnePageCount;
    // One position per page step, rebuilt on every layout.
    m_ListPageValue.assign(1, 0.0f);
    if (m_MaxCount != 0 && m_AllPageCount >= 1) {
        for (int k = 1; k <= m_AllPageCount; ++k)
            m_ListPageValue.push_back(static_cast<float>(k) / static_cast<float>(m_AllPageCount));
    }
    const int n = m_MaxCount;
    if (m_isOpNavIcon && n >= 2) {
        if (!m_ObjNavigation) {
            if (engine::Transform* found = transform()->Find("m_ObjNavigation")) m_ObjNavigation = found;
        }
        if (engine::Transform* nav = m_ObjNavigation.Get()) {
            for (int k = 0; k < n; ++k) {
                const std::string name = "icon" + std::to_string(k);
                // Icons are looked up by name before being created, so showing a list again reuses
                // those already under the navigation object.
                engine::Transform* icon = nav->Find(name);
                if (!icon) {
                    GameObject* made = GameObject::Create(name);
                    made->transform()->SetParent(nav, false);
                    icon = made->transform();
                }
                GameObject* go = icon->gameObject();
                auto* image = go->GetComponent<engine::Image>();
                if (!image) image = go->AddComponent<engine::Image>();
                image->sprite = k == 0 ? m_SelectIcon : m_NormalIcon;
                engine::RectTransform::Of(go)->sizeDelta = {m_IconSize, m_IconSize};
                icon->SetLocalScale(glm::vec3(1.0f));
                // Places icons around the navigation object's origin: 5 icons with spacing 5 get x
                // from -10 to 10, since n / 2 is 2.
                icon->SetLocalPosition({m_IconSpacing * static_cast<float>(k - n / 2), 0.0f, 0.0f});
                m_NavigationList.emplace_back(image);
            }
        }
    }
    if (m_FuncOnClickCallBack) m_FuncOnClickCallBack(m_NowIndex + 1);
}

float FlipPageCircularScrollView::AxisPosition() const {
    const engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (!scroll) return 0.0f;
    return m_Direction == e_Direction::Vertical ? scroll->verticalNormalizedPosition()
                                                : scroll->horizontalNormalizedPosition();
}

void FlipPageCircularScrollView::Update() {
    engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (m_IsDrag || !scroll) return;
    const float now = AxisPosition();
    if (now == m_TargetPos) return;
    // Covers a share of the remaining distance, so the glide slows towards its end: from 0 to 0.25
    // at speed 5 and a frame of 0.02 s the share is 0.1 and next is 0.025. The cap at 1 keeps a
    // long frame from overshooting.
    float next = now + (m_TargetPos - now) * std::min(engine::Time::deltaTime() * m_SlideSpeed, 1.0f);
    // Close enough is there: the glide ends instead of creeping for ever.
    if (std::abs(m_TargetPos - next) < 1e-4f) next = m_TargetPos;
    // Starts from the current position on both axes, so the axis that does not page keeps its
    // value.
    glm::vec2 p = scroll->normalizedPosition();
    if (m_Direction == e_Direction::Vertical)
        p.y = next;
    else
        p.x = next;
    scroll->SetNormalizedPosition(p);
}

void FlipPageCircularScrollView::OnBeginDrag(engine::PointerEventData& eventData) {
    UICircularScrollView::OnBeginDrag(eventData);
    m_IsDrag = true;
}

void FlipPageCircularScrollView::OnEndDrag(engine::PointerEventData&) {
    // Cleared before the early return, so Update may glide again even when there is no page to
    // choose.
    m_IsDrag = false;
    if (m_ListPageValue.size() <= 1) return;
    const int last = static_cast<int>(m_ListPageValue.size()) - 1;
    const float at = AxisPosition();
    // m_NowIndex can come from an earlier, longer list, so it is clamped before it is used as an
    // index.
    int page = std::clamp(m_NowIndex, 0, last);
    // With m_IsMaxRange a drag can cross several pages and the nearest one wins, the lower on a
    // tie; without it the list moves at most one page. With positions 0, 0.25, 0.5, 0.75 and 1, a
    // drag from page 0 released at 0.6 ends on page 2 or on page 1 respectively.
    if (m_IsMaxRange) {
        page = 0;
        for (int k = 1; k <= last; ++k) {
            if (std::abs(m_ListPageValue[static_cast<std::size_t>(k)] - at) <
                std::abs(m_ListPageValue[static_cast<std::size_t>(page)] - at))
                page = k;
        }
    } else {
        const float current = m_ListPageValue[static_cast<std::size_t>(page)];
        if (at > current)
            page = std::min(page + 1, last);
        else if (at < current)
            page = std::max(page - 1, 0);
    }
    m_NowIndex = page;
    m_TargetPos = m_ListPageValue[static_cast<std::size_t>(page)];
    // Reports when the page differs from the one the previous drag ended on. m_LastIndex starts at
    // -1, so the first drag reports even page 0.
    if (page != m_LastIndex) ReportPage(page);
    m_LastIndex = page;
    ShowPageIcons(page);
}

void FlipPageCircularScrollView::SetToPageIndex(int index) {
    m_IsDrag = false;
    const int last = static_cast<int>(m_ListPageValue.size()) - 1;
    // m_ListPageValue holds at least position 0, even before ShowList, so last is not negative and
    // the clamp is valid. With five pages, index 3 becomes page 2 with target 0.5, and index 0
    // becomes the first page.
    m_NowIndex = std::clamp(index - 1, 0, last);
    m_TargetPos = m_ListPageValue[static_cast<std::size_t>(m_NowIndex)];
    ShowPageIcons(m_NowIndex);
    ReportPage(m_NowIndex);
}

void FlipPageCircularScrollView::ReportPage(int page) {
    if (m_FuncOnClickCallBack) m_FuncOnClickCallBack(page + 1);
}

void FlipPageCircularScrollView::ShowPageIcons(int page) {
    if (!m_isOpNavIcon) return;
    for (std::size_t k = 0; k < m_NavigationList.size(); ++k) {
        if (engine::Image* icon = m_NavigationList[k].Get())
            icon->sprite = static_cast<int>(k) == page ? m_SelectIcon : m_NormalIcon;
    }
}

void FlipPageCircularScrollView::Deserialize(const engine::SerializedObject& fields) {
    UICircularScrollView::Deserialize(fields);
    fields.Read("m_OnePageCount", m_OnePageCount);
    fields.Read("m_SlideSpeed", m_SlideSpeed);
    fields.Read("m_IsMaxRange", m_IsMaxRange);
    fields.Read("m_isOpNavIcon", m_isOpNavIcon);
    fields.Read("m_IconSize", m_IconSize);
    fields.Read("m_IconSpacing", m_IconSpacing);
    if (GameObject* go = fields.ReadObject("m_ObjNavigation")) m_ObjNavigation = go->transform();
}

void FlipPageCircularScrollView::OnCloned(const engine::CloneMap& map) {
    UICircularScrollView::OnCloned(map);
    m_ObjNavigation = map.Remap(m_ObjNavigation);
}

}  // namespace game
