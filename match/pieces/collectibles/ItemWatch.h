#pragma once

#include "match/pieces/collectibles/DropItem.h"

namespace game {

/// The watch (element 1261): only a bomb area collects it; a match beside it does not. Scene type "Match.ItemWatch".
class ItemWatch : public DropItem {
public:
    static void Register();

    ItemWatch() = default;
    ItemWatch(const ItemWatch&) = default;

    void DestroyCor(bool isBombArea, bool attacked) override;

protected:
    void Awake() override;
    void CountCollected() override;
    std::string CollectSound() const override;
    const char* BreakEffect() const override;
};

}  // namespace game
