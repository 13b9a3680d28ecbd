/*
 * Forwards a drag's start to DragCallBack, without calling the base handler.
 */
#include "ui/UICircularScrollView.h"

namespace game {

void UICircularScrollView::OnBeginDrag(engine::PointerEventData&) {
    if (DragCallBack) DragCallBack();
}

}  // namespace game
