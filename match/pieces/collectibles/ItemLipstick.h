#pragma once

#include "match/pieces/collectibles/DropItem.h"

namespace game {

/// The lipstick (element 1211, scene type "Match.ItemLipstick"): no hit
/// collects it; it is collected whenever it comes to rest on a collection
/// port, by the bathtub's powder animation.
class ItemLipstick : public DropItem {
public:
    static void Register();

    ItemLipstick() = default;
    ItemLipstick(const ItemLipstick&) = default;

    void DestroyCor(bool /*isBombArea*/, bool /*attacked*/) override {}
    /// On a collection port: collected; elsewhere the item's landing.
    void StopFallingCall() override;
    bool CanBeFlyTarget(int /*id*/) override { return true; }
    using DropItem::CanBeFlyTarget;
    bool CanBeHammerTarget() const override { return false; }
    /// The base fit, then half a unit lower.
    void SetUIIconTransform(TargetItem& target) override;

protected:
    void Awake() override;
    void StopFallingCallByValue() override;
};

}  // namespace game
