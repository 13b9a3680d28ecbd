#pragma once

#include "match/pieces/collectibles/DropItem.h"

namespace game {

/// The diamond (element 1201): collected by a match beside it or a bomb area; a level reward. Scene type
/// "Match.ItemDiamond".
class ItemDiamond : public DropItem {
public:
    static void Register();

    ItemDiamond() = default;
    ItemDiamond(const ItemDiamond&) = default;

    /// A match beside it collects it as a bomb area would.
    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;

protected:
    void Awake() override;
    void CountCollected() override;
};

}  // namespace game
