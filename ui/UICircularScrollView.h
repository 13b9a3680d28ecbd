#pragma once

#include "engine/Delegate.h"
#include "ui/CircularListCore.h"

namespace game {

/// The recycling list the screens derive from: the shared list with a
/// callback for the start of a drag.
class UICircularScrollView : public CircularListCore {
public:
    UICircularScrollView() = default;
    UICircularScrollView(const UICircularScrollView&) = default;

    engine::Action DragCallBack;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void InitDragCallBack(engine::Action callback) { DragCallBack = std::move(callback); }
};

}  // namespace game
