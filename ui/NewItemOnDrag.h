#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/PointerEventData.h"

namespace game {

/// Makes the element follow the pointer while dragged (overlay canvases,
/// whose world positions are screen pixels).
class NewItemOnDrag : public engine::MonoBehaviour,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    NewItemOnDrag() = default;
    NewItemOnDrag(const NewItemOnDrag&) = default;

    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData&) override {}
};

}  // namespace game
