/*
 * Collects a lipstick when it lands on a collection port, since hits do nothing to it. The landing
 * call looks for a bathtub on the cell and lets its powder animation take the piece; failing that,
 * the piece is counted directly.
 */
#include "match/pieces/collectibles/ItemLipstick.h"

#include "core/sound/SoundManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/obstacles/ObsBathtub.h"

namespace game {

void ItemLipstick::Register() {
    engine::ComponentRegistry::Register<ItemLipstick>("Match.ItemLipstick");
}

void ItemLipstick::Awake() {
    elementId = ElementID::Lipstick;
    DropItem::Awake();
}

void ItemLipstick::StopFallingCall() {
    Square* cell = square;
    // Off a port, without a cell, or once collection has begun, this is an ordinary landing.
    // Setting destroying below keeps a repeated landing call from collecting the piece twice.
    if (!cell || !cell->isCollectionPort || destroying) {
        DropItem::StopFallingCall();
        return;
    }
    LuaFramework::SoundManager::PlaySound("obs_75", 1.0f);
    destroying = true;
    auto* tub = dynamic_cast<ObsBathtub*>(cell->bathtub);
    const bool played = tub && tub->PlayPowderCollectAnim(this);
    // Without the powder the piece still counts, at once.
    if (!played) PieceHost::Current().CheckTarget(this, true);
    DestroyBehaviour();
    // The powder releases the piece to its pool when it ends.
    if (played) canBePooled = false;
}

// A piece without a cell is ignored here, so not even the base landing runs.
void ItemLipstick::StopFallingCallByValue() {
    if (square) StopFallingCall();
}

void ItemLipstick::SetUIIconTransform(TargetItem& target) {
    DropItem::SetUIIconTransform(target);
    engine::Transform* t = target.transform();
    t->SetPosition(t->position() - glm::vec3(0.0f, 0.5f, 0.0f));
}

}  // namespace game
