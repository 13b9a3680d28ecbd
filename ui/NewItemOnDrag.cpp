/*
 * Moves the element's pivot to the pointer's screen position on each drag event, keeping its z.
 */
#include "ui/NewItemOnDrag.h"

#include "engine/Transform.h"

namespace game {

void NewItemOnDrag::OnDrag(engine::PointerEventData& eventData) {
    const glm::vec3 at = transform()->position();
    transform()->SetPosition({eventData.position.x, eventData.position.y, at.z});
}

}  // namespace game
