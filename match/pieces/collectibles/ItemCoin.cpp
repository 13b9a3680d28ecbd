/*
 * Collects a coin through the shared DropItem sequence: a match beside it is passed on to
 * DestroyItem, DestroyCor starts the collecting, and CountCollected books the coin as a bonus
 * item, not an obstacle target.
 */
#include "match/pieces/collectibles/ItemCoin.h"

#include "engine/ComponentRegistry.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"

namespace game {

void ItemCoin::Register() {
    engine::ComponentRegistry::Register<ItemCoin>("Match.ItemCoin");
}

void ItemCoin::Awake() {
    elementId = ElementID::Coin;
    DropItem::Awake();
}

void ItemCoin::SideImpact(int /*elemId*/) {
    DestroyItem(true, false);
}

void ItemCoin::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    StartCollect();
}

void ItemCoin::CountCollected() {
    PieceHost::Current().CollectBoonusItem(this, 0.0f, false);
}

}  // namespace game
