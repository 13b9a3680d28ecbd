/*
 * Records the pointer position of each drag event, then hands the event to a scroll list if there
 * is one.
 */
#include "ui/ItemOnDrag.h"

namespace game {

void ItemOnDrag::Start() {
    // A list assigned beforehand wins; the search upwards runs just when none is set.
    if (!mScrollRect) mScrollRect = GetComponentInParent<engine::ScrollRect>();
}

void ItemOnDrag::OnBeginDrag(engine::PointerEventData& eventData) {
    mCurPos = eventData.position;
    if (engine::ScrollRect* list = mScrollRect.Get()) list->OnBeginDrag(eventData);
}
void ItemOnDrag::OnDrag(engine::PointerEventData& eventData) {
    mCurPos = eventData.position;
    if (engine::ScrollRect* list = mScrollRect.Get()) list->OnDrag(eventData);
}
void ItemOnDrag::OnEndDrag(engine::PointerEventData& eventData) {
    mCurPos = eventData.position;
    if (engine::ScrollRect* list = mScrollRect.Get()) list->OnEndDrag(eventData);
}

void ItemOnDrag::OnDestroy() {
    mScrollRect = nullptr;
}

}  // namespace game
