#pragma once

#include <string>

#include "match/pieces/obstacles/ConnectedObstacle.h"

namespace game {

/// The rug (element 2201, scene type "Match.ObsRug"): spreads over cells from
/// hits that carry the rug and stays for the whole level. It is never hit and
/// never joins its cell's obstacles; the cell's `rug` holds it. A rug laid
/// during play is one unit of the rug target.
class ObsRug : public ConnectedObstacle {
public:
    static void Register();

    /// Seconds from a rug laid during play to its sprites showing.
    static constexpr float kShowDelay = 0.3f;

    ObsRug();
    ObsRug(const ObsRug&) = default;

    using ConnectedObstacle::InitData;
    /// The joining set-up, the record's layers, every sprite shown.
    void InitData() override;
    /// Becomes the cell's rug; while the board is built it only joins the
    /// board's pass, during play it links, counts and shows after `kShowDelay`.
    void AddObstacleToSquare() override;
    /// That cell's rug, or null.
    ConnectedObstacle* IsConnectable(Square* arSquare) override;
    using ConnectedObstacle::CanBeFlyTarget;
    bool CanBeFlyTarget(int /*id*/) override { return false; }
    void DestroyBlock(int /*instanceId*/) override {}
    void DestroyBehaviour() override {}
    std::string GetImageHeader() const override { return "rug"; }
    /// Nothing: a rug loses no layer.
    void DestroyLayer() {}

protected:
    void Awake() override;
};

}  // namespace game
