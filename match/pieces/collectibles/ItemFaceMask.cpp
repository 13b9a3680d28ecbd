/*
 * Collects a face mask through the shared DropItem sequence, with its own break effect. Side
 * matches go through DestroyItem, and DestroyCor starts the collecting.
 */
#include "match/pieces/collectibles/ItemFaceMask.h"

#include "core/log/LogCtrl.h"
#include "core/pools/PoolObjName.h"
#include "engine/ComponentRegistry.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"

namespace game {

void ItemFaceMask::Register() {
    engine::ComponentRegistry::Register<ItemFaceMask>("Match.ItemFaceMask");
}

void ItemFaceMask::Awake() {
    elementId = ElementID::FaceMask;
    DropItem::Awake();
}

void ItemFaceMask::SideImpact(int /*elemId*/) {
    LogCtrl::Log("面霜旁消");
    DestroyItem(true, false);
}

void ItemFaceMask::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    StartCollect();
}

// Counts towards the level's obstacle targets under the piece's own element id, where coins and
// diamonds are booked as bonus items.
void ItemFaceMask::CountCollected() {
    PieceHost::Current().CheckObsTarget(elementIntId);
    LogCtrl::Log("面霜特效消");
}

const char* ItemFaceMask::BreakEffect() const {
    return PoolObjName::IceMaskBroken;
}

}  // namespace game
