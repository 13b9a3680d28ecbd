#pragma once

#include "match/pieces/collectibles/DropItem.h"

namespace game {

/// The face mask (element 1291), also what an ice face leaves: collected by a match beside it or any hit. Scene type
/// "Match.ItemFaceMask".
class ItemFaceMask : public DropItem {
public:
    static void Register();

    ItemFaceMask() = default;
    ItemFaceMask(const ItemFaceMask&) = default;

    /// A match beside it collects it as a bomb area would.
    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;

protected:
    void Awake() override;
    void CountCollected() override;
    const char* BreakEffect() const override;
};

}  // namespace game
