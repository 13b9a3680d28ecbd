/*
 * Collects a diamond through the shared DropItem sequence: a match beside it is passed on to
 * DestroyItem, DestroyCor starts the collecting, and CountCollected books it as a bonus item with
 * no entry in the obstacle targets.
 */
#include "match/pieces/collectibles/ItemDiamond.h"

#include "engine/ComponentRegistry.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"

namespace game {

void ItemDiamond::Register() {
    engine::ComponentRegistry::Register<ItemDiamond>("Match.ItemDiamond");
}

void ItemDiamond::Awake() {
    elementId = ElementID::Diamond;
    DropItem::Awake();
}

void ItemDiamond::SideImpact(int /*elemId*/) {
    DestroyItem(true, false);
}

void ItemDiamond::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    StartCollect();
}

void ItemDiamond::CountCollected() {
    PieceHost::Current().CollectBoonusItem(this, 0.0f, false);
}

}  // namespace game
