#pragma once

#include <string>

#include "match/pieces/obstacles/ConnectedObstacle.h"

namespace game {

/// The carpet (element 2101, scene type "Match.ObsCarpet"): lies under the
/// pieces, one display per layer, worn away by hits on its cell while the
/// cell's piece lets them through; counted once when it goes, which may
/// reveal what lay under it.
class ObsCarpet : public ConnectedObstacle {
public:
    static void Register();

    ObsCarpet();
    ObsCarpet(const ObsCarpet&) = default;

    using ConnectedObstacle::InitData;
    /// The joining set-up and the record's layers.
    void InitData() override;
    bool DoClick() override;
    void SideImpact(int /*elemId*/) override {}
    using ConnectedObstacle::CanBeFlyTarget;
    bool CanBeFlyTarget(int id) override;
    /// Cut down to the displays there are; the displays of the layers left shown.
    void RefreshLayer() override;
    /// Ignored over a piece that is neither being destroyed, a bomb nor a colour piece.
    void DestroyBlock(int instanceId) override;
    /// The joining removal, counted, then the reveal check of the cell's placeholders.
    void DestroyBehaviour() override;
    std::string GetImageHeader() const override { return "Carpet"; }
    void DestroyLayer();

protected:
    void Awake() override;
};

}  // namespace game
