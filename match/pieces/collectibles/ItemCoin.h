#pragma once

#include "match/pieces/collectibles/DropItem.h"

namespace game {

/// The coin (element 1202): collected by a match beside it or a bomb area; a level reward. Scene type "Match.ItemCoin".
class ItemCoin : public DropItem {
public:
    static void Register();

    ItemCoin() = default;
    ItemCoin(const ItemCoin&) = default;

    /// A match beside it collects it as a bomb area would.
    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;

protected:
    void Awake() override;
    void CountCollected() override;
};

}  // namespace game
