#pragma once

#include "core/timers/vp_Timer.h"
#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"

namespace engine {
class HorizontalLayoutGroup;
class RectTransform;
}  // namespace engine

namespace game {

class MyUIMask;

/// A banner carousel: advances every 5 seconds, wraps from the last banner
/// to the first without a jump, pages by drags, and reports the banner it
/// goes to as "refreshShopDot" (0-based).
class ShopSlideCtrl : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    ShopSlideCtrl() = default;
    ShopSlideCtrl(const ShopSlideCtrl&) = default;

    engine::Ref<engine::RectTransform> content;
    engine::Ref<MyUIMask> uiMask;
    int curIndex = 0;
    int maxCellCount = 0;
    float cellWidth = 0.0f;
    engine::Ref<engine::HorizontalLayoutGroup> layout;
    bool isDraging = true;
    bool inited = false;
    vp_Timer::Handle handle;
    bool sortchanged = false;

    void InitScroll(int count);
    void SetMaskArea();
    bool IsDraging() const { return isDraging; }
    /// true stops the auto-advance, false starts it (with more than one banner).
    void SetIsDraging(bool value);

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { handle.Cancel(); }

private:
    void AutoAdvance();
    void SlideTo(int index, engine::Action done = nullptr);
    float Spacing() const;
};

}  // namespace game
