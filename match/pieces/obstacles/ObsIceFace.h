#pragma once

#include "match/level/ElementID.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace game {

/// The ice face (element 2271, scene type "Match.ObsIceFace"): the first hit
/// on its own cell breaks it and leaves a face-mask piece that then falls.
/// Side impacts do nothing.
class ObsIceFace : public Obstacle {
public:
    static void Register();

    ObsIceFace();
    ObsIceFace(const ObsIceFace&) = default;

    /// The piece it leaves behind.
    ElementID NextType = ElementID::FaceMask;

    using Obstacle::InitData;
    void InitData() override;
    void SideImpact(int /*elemId*/) override {}
    void DestroyBlock(int instanceId) override;
    /// Free, or already chosen by this fly bomb.
    bool CanBeFlyTarget(int flyId) override;
    using Obstacle::CanBeFlyTarget;
    /// The break effect, then the removal.
    void DestroyLayer();
    /// The cell makes the face mask in place; it falls after the destroy delay.
    void ChangeType();

protected:
    void Awake() override;
};

}  // namespace game
