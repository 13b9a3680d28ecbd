/*
 * Adds slides, centring and removal to the recycling list through the hooks of its core. ShowList
 * stores the slide settings before Layout, because the hooks read them. PlaceCell then sets a cell
 * down directly or starts a delayed tween, and SlideDone counts the finished ones until
 * m_tempCount reaches 0 and slide mode ends.
 */
#include "ui/UICircularScrollView2.h"

#include <cmath>

#include "core/log/LogCtrl.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "ui/TweenExtend.h"
#include "ui/UIUtils.h"

namespace game {

using engine::GameObject;

void UICircularScrollView2::ShowList(int num, bool bTw, float twTime) {
    LogCtrl::Log(" ShowList num =" + std::to_string(num) + (bTw ? "True" : "False"));
    // Starts at the full count; OnEntryOutOfView takes off entries that get no slide, so 10
    // entries with 4 out of view leave 6 to wait for.
    m_tempCount = num;
    m_IsTw = bTw;
    m_twTime = twTime;
    // A removal keeps the list where it is scrolled.
    Layout(num, m_bRemoveCell);
    LogCtrl::Log("++++++++++++++++++++++++{0},{1}", num, num);
}

void UICircularScrollView2::BeforeLayoutCells() {
    m_beginPosX = 0.0f;
    // A content width of 400 in a plane of 600 shifts the cells by 100.
    if (m_Direction == e_Direction::Horizontal && m_Row == 1 && m_ContentWidth < m_PlaneWidth)
        m_beginPosX = (m_PlaneWidth - m_ContentWidth) * 0.5f;
}

void UICircularScrollView2::OnEntryOutOfView() {
    --m_tempCount;
}

void UICircularScrollView2::PrepareKeptCell(GameObject* cell) {
    // During a removal the kept cells are not parked, so they slide from where they stand.
    if (m_IsTw && !m_bRemoveCell) Park(cell);
}

void UICircularScrollView2::Park(GameObject* cell) const {
    cell->transform()->SetLocalPosition({m_CellObjectWidth + m_ContentWidth, 0.0f, 0.0f});
}

GameObject* UICircularScrollView2::GetPoolsObj() {
    GameObject* cell = CircularListCore::GetPoolsObj();
    if (!cell) return nullptr;
    if (m_IsTw) Park(cell);
    // Resets the alpha of the reused cell's graphics to 1 at once, undoing any earlier fade.
    TweenExtend::DOAlpha(cell->transform(), 1.0f, true);
    return cell;
}

void UICircularScrollView2::UpdateCheck() {
    // Tells PlaceCell that its calls come from scrolling, not from a layout.
    scrolling_ = true;
    CircularListCore::UpdateCheck();
    scrolling_ = false;
}

void UICircularScrollView2::PlaceCell(GameObject* cell, glm::vec3 pos, int index) {
    const glm::vec3 target{pos.x + m_beginPosX, pos.y, pos.z};
    engine::Transform* transform = cell->transform();
    if (!m_IsTw) {
        transform->SetLocalPosition(target);
        return;
    }
    // ShowList did not count this cell, yet its tween will call SlideDone.
    if (scrolling_) ++m_tempCount;
    const engine::Ref<engine::Transform> moved(transform);
    auto from = std::make_shared<glm::vec3>(transform->localPosition());
    const std::optional<engine::AnimationCurve> curve = TwCurve;
    engine::TweenDef def;
    def.target = transform;
    def.duration = m_twTime;
    def.delay = static_cast<float>(index) * 0.1f;
    // With a curve the tween must run linearly, or the progress would be shaped twice.
    def.ease = curve ? engine::Ease::Linear : engine::Tween::kDefaultEase;
    def.onStart = [moved, from, target](bool) {
        // Reads the start point again, since the cell may have moved during the delay.
        if (engine::Transform* t = moved.Get()) *from = t->localPosition();
        return glm::length(target - *from);
    };
    def.apply = [moved, from, target, curve](float progress) {
        engine::Transform* t = moved.Get();
        if (!t) return;
        // A curve value above 1 carries the cell past its target.
        const float k = curve ? curve->Evaluate(progress) : progress;
        t->SetLocalPosition(*from + (target - *from) * k);
    };
    const engine::Ref<UICircularScrollView2> self(this);
    def.onComplete = [self] {
        if (UICircularScrollView2* list = self.Get()) list->SlideDone();
    };
    m_Sequence = engine::Tween::Start(std::move(def));
}

void UICircularScrollView2::SlideDone() {
    // A completion arriving after the count has reached 0 must not push it below.
    if (m_tempCount <= 0) return;
    if (--m_tempCount == 0) m_IsTw = false;
}

void UICircularScrollView2::RemoveCell(int index) {
    const int count = static_cast<int>(m_CellInfos.size());
    if (index < 1 || index > count) return;
    m_bRemoveCell = true;
    const auto removed = static_cast<std::size_t>(index - 1);
    GameObject* cell = m_CellInfos[removed].obj.Get();
    // Only the cell references move down. Removing entry 2 of 5 gives entries 2 to 4 the cells of
    // 3 to 5, and the last reference is cleared so that no cell is held twice.
    for (std::size_t k = removed + 1; k < m_CellInfos.size(); ++k) m_CellInfos[k - 1].obj = m_CellInfos[k].obj;
    m_CellInfos.back().obj = nullptr;
    ShowList(count - 1, true, 0.3f);
    if (cell) {
        // A slide still running would go on moving the cell after it is put aside. The cell is
        // handed back only after the layout, so that the layout cannot take it up again.
        engine::Tween::Kill(cell->transform());
        const glm::vec3 at = cell->transform()->localPosition();
        cell->transform()->SetLocalPosition({VisibleSize().x, at.y, at.z});
        SetPoolsObj(cell);
    }
    m_bRemoveCell = false;
}

void UICircularScrollView2::OnDisable() {
    if (IsUnDisable || !m_IsInited) return;
    // A further disable then does nothing until the flag is set again.
    m_IsInited = false;
    ReleaseCells();
}

void UICircularScrollView2::Deserialize(const engine::SerializedObject& fields) {
    CircularListCore::Deserialize(fields);
    fields.Read("IsUnDisable", IsUnDisable);
    std::vector<float> keys;
    // The list {0, 0, 1, 1} becomes the points (0, 0) and (1, 1); an odd or empty list leaves the
    // curve as it was.
    if (fields.Read("TwCurve", keys) && keys.size() % 2 == 0 && !keys.empty()) {
        std::vector<glm::vec2> points;
        for (std::size_t i = 0; i < keys.size(); i += 2) points.emplace_back(keys[i], keys[i + 1]);
        TwCurve = engine::AnimationCurve(std::move(points));
    }
}

}  // namespace game
