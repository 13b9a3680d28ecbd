#pragma once

#include <glm/vec2.hpp>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/PointerEventData.h"
#include "engine/ScrollRect.h"
#include "engine/Transform.h"

namespace game {

/// Passes drags on to the nearest scroll list above the element.
class ItemOnDrag : public engine::MonoBehaviour,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
public:
    ItemOnDrag() = default;
    ItemOnDrag(const ItemOnDrag&) = default;

    engine::Ref<engine::ScrollRect> mScrollRect;
    glm::vec2 mCurPos{0.0f};
    // Kept for the templates that carry them; nothing reads them.
    engine::Ref<engine::GameObject> mNewItem;
    engine::Ref<engine::Transform> mNewItemRoot;
    bool mIsDown = false;
    float mBorderDis = 0.5f;
    float mTotalTime = 1.0f;
    glm::vec2 mPrevPos{0.0f};

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
