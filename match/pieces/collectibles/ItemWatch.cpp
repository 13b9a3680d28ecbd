/*
 * Collects its piece when a bomb-area hit arrives and ignores other hits; the remaining overrides
 * supply this piece's own target count, sound and break effect.
 */
#include "match/pieces/collectibles/ItemWatch.h"

#include <string>

#include "core/pools/PoolObjName.h"
#include "engine/ComponentRegistry.h"
#include "engine/Random.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"

namespace game {

void ItemWatch::Register() {
    engine::ComponentRegistry::Register<ItemWatch>("Match.ItemWatch");
}

void ItemWatch::Awake() {
    // Set before the base Awake runs, so the id is already in place for it.
    elementId = ElementID::Watch;
    DropItem::Awake();
}

void ItemWatch::DestroyCor(bool isBombArea, bool /*attacked*/) {
    if (isBombArea) StartCollect();
}

void ItemWatch::CountCollected() {
    PieceHost::Current().CheckObsTarget(elementIntId);
}

std::string ItemWatch::CollectSound() const {
    return "obs_90_" + std::to_string(engine::Random::Range(1, 4));
}

const char* ItemWatch::BreakEffect() const {
    return PoolObjName::WatchBrokenEffect;
}

}  // namespace game
