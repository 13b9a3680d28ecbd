/*
 * Makes the same flight as BagGenItem but reads the chosen piece from the target cell at the
 * start; a null cell or one without an Item gives null, which leaves OnDisable no piece to free.
 */
#include "match/pieces/obstacles/BlindBoxGenItem.h"

#include "engine/ComponentRegistry.h"
#include "match/board/Square.h"
#include "match/pieces/Item.h"

namespace game {

void BlindBoxGenItem::Register() {
    engine::ComponentRegistry::Register<BlindBoxGenItem>("Match.BlindBoxGenItem");
}

void BlindBoxGenItem::SetTarget(glm::vec3 startPos, Square* targetSq, const std::string& effectName, float flySpeed) {
    BagGenItem::SetTarget(startPos, targetSq, effectName, flySpeed,
                          targetSq ? dynamic_cast<Item*>(targetSq->Item()) : nullptr);
}

}  // namespace game
