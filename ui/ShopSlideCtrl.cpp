/*
 * Moves a row of equally wide banners by tweening its anchored x, driven by a timer and by drags.
 * InitScroll must come first: it sets the count and width that the slides are computed from, and
 * starts the timer through SetIsDraging(false). AutoAdvance and OnEndDrag both change curIndex and
 * pass through SlideTo, which announces the banner and replaces the running tween. isDraging also
 * stands for "auto-advance stopped", which is why it starts true and is set on disable.
 */
#include "ui/ShopSlideCtrl.h"

#include <algorithm>
#include <cmath>

#include "core/events/MessageCenter.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "ui/MyUIMask.h"

namespace game {

void ShopSlideCtrl::Deserialize(const engine::SerializedObject& fields) {
    if (engine::GameObject* go = fields.ReadObject("content")) content = engine::RectTransform::Of(go);
    if (engine::GameObject* go = fields.ReadObject("uiMask")) uiMask = go->GetComponent<MyUIMask>();
}

void ShopSlideCtrl::OnCloned(const engine::CloneMap& map) {
    content = map.Remap(content);
    uiMask = map.Remap(uiMask);
}

void ShopSlideCtrl::Awake() {
    // Without a layout group the spacing and left padding count as 0.
    if (const engine::RectTransform* row = content.Get()) layout = row->GetComponent<engine::HorizontalLayoutGroup>();
}

void ShopSlideCtrl::InitScroll(int count) {
    inited = true;
    maxCellCount = count;
    // The first child's width stands for all banners; with no children the earlier width is kept.
    if (const engine::RectTransform* row = content.Get(); row && row->transform()->childCount() > 0)
        cellWidth = engine::RectTransform::Of(row->transform()->GetChild(0)->gameObject())->rect().width;
    SetMaskArea();
    if (isDraging) SetIsDraging(false);
}

void ShopSlideCtrl::SetMaskArea() {
    if (MyUIMask* mask = uiMask.Get()) mask->SetEff();
}

void ShopSlideCtrl::SetIsDraging(bool value) {
    isDraging = value;
    if (maxCellCount <= 1) return;
    // Cancelling first keeps a single timer alive and restarts the full 5 seconds after each drag.
    handle.Cancel();
    if (value) return;
    // The callback reaches the carousel through a Ref, so a tick after its destruction does
    // nothing.
    const engine::Ref<ShopSlideCtrl> self(this);
    vp_Timer::In(5.0f, vp_Timer::Callback([self] {
                     if (ShopSlideCtrl* ctrl = self.Get()) ctrl->AutoAdvance();
                 }),
                 0, &handle);
}

float ShopSlideCtrl::Spacing() const {
    const engine::HorizontalLayoutGroup* row = layout.Get();
    return row ? row->spacing : 0.0f;
}

void ShopSlideCtrl::AutoAdvance() {
    engine::RectTransform* row = content.Get();
    if (!row || maxCellCount <= 1) return;
    ++curIndex;
    if (curIndex < maxCellCount) {
        SlideTo(curIndex);
        return;
    }
    // The first banner goes behind the last and the row moves by one banner,
    // so nothing jumps; the slide then shows it, and the order is put back.
    curIndex = 0;
    row->transform()->GetChild(0)->SetAsLastSibling();
    sortchanged = true;
    // With three banners of 600, spacing 20 and no padding, the last one shows at x -1240. Once
    // the first child moves to the end, that banner sits one slot earlier, and x -620 shows it in
    // the same place. The slide to slot 2 then ends at -1240 on the first banner; restoring the
    // order and x 0 shows the same banner.
    row->anchoredPosition.x += cellWidth + Spacing();
    const engine::Ref<ShopSlideCtrl> self(this);
    SlideTo(maxCellCount - 1, [self] {
        ShopSlideCtrl* ctrl = self.Get();
        engine::RectTransform* r = ctrl ? ctrl->content.Get() : nullptr;
        if (!r || !ctrl->sortchanged) return;
        const int last = r->transform()->childCount() - 1;
        if (last >= 0) r->transform()->GetChild(last)->SetAsFirstSibling();
        r->anchoredPosition.x = 0.0f;
        ctrl->sortchanged = false;
    });
}

void ShopSlideCtrl::SlideTo(int index, engine::Action done) {
    // The dots follow the current banner, which is banner 0 again while wrapping.
    MessageCenter::Dispatch("refreshShopDot", curIndex);
    engine::RectTransform* row = content.Get();
    if (!row) return;
    const engine::HorizontalLayoutGroup* group = layout.Get();
    const float left = group ? static_cast<float>(group->padding.left) : 0.0f;
    // Index 2 with width 600, spacing 20 and left padding 10 gives -(620 * 2 + 10) = -1250.
    const float target = -((cellWidth + Spacing()) * static_cast<float>(index) + left);
    // Two tweens on the same row would both write its x, so the old one goes first.
    engine::Tween::Kill(row);
    const engine::Ref<engine::RectTransform> moved(row);
    auto from = std::make_shared<float>(row->anchoredPosition.x);
    engine::TweenDef def;
    def.target = row;
    def.duration = 0.3f;
    // The start x is read again when the tween begins; from is shared so that apply sees that
    // value.
    def.onStart = [moved, from, target](bool) {
        if (const engine::RectTransform* r = moved.Get()) *from = r->anchoredPosition.x;
        return std::abs(target - *from);
    };
    def.apply = [moved, from, target](float t) {
        if (engine::RectTransform* r = moved.Get()) r->anchoredPosition.x = *from + (target - *from) * t;
    };
    def.onComplete = std::move(done);
    engine::Tween::Start(std::move(def));
}

void ShopSlideCtrl::OnBeginDrag(engine::PointerEventData&) {
    SetIsDraging(true);
}

void ShopSlideCtrl::OnEndDrag(engine::PointerEventData& eventData) {
    // A carousel without banners or widths has nowhere to go.
    if (maxCellCount <= 0 || cellWidth <= 0.0f) return;
    const float dx = eventData.position.x - eventData.pressPosition.x;
    if (std::abs(dx) >= 10.0f) {
        // Rounding up makes a drag of 10 or more page at least one banner: -700 over a width of
        // 600 gives 2 steps forward. The result is clamped to the ends, so drags do not wrap; at
        // an end, SlideTo only brings the row back into place.
        const int steps = static_cast<int>(std::ceil(std::abs(dx) / cellWidth));
        if (dx > 0.0f && curIndex > 0)
            curIndex = std::max(0, curIndex - steps);
        else if (dx < 0.0f && curIndex < maxCellCount - 1)
            curIndex = std::min(maxCellCount - 1, curIndex + steps);
        SlideTo(curIndex);
    }
    // A small drag pages nowhere but the auto-advance still restarts.
    SetIsDraging(false);
}

void ShopSlideCtrl::OnEnable() {
    // OnDisable left isDraging true, which lets this restart the timer; inited holds it back until
    // InitScroll has run.
    if (inited && isDraging) SetIsDraging(false);
}

void ShopSlideCtrl::OnDisable() {
    handle.Cancel();
    isDraging = true;
}

}  // namespace game
