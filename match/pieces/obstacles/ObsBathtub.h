#pragma once

#include "match/pieces/obstacles/Obstacle.h"

namespace game {

class Item;

/// The bathtub (element 2061, scene type "Match.ObsBathtub"): makes its cell
/// a collection port where lipsticks are collected; never hit, in no
/// obstacle list.
class ObsBathtub : public Obstacle {
public:
    static void Register();

    ObsBathtub();
    ObsBathtub(const ObsBathtub&) = default;

    /// Marks the cell as a collection port with this bathtub.
    void AddObstacleToSquare() override;
    /// The powder animation ("fenpu") collecting `item`; false when there is none to play.
    bool PlayPowderCollectAnim(Item* item);
    /// The base fit, then half a unit lower.
    void SetUIIconTransform(TargetItem& target) override;
};

}  // namespace game
