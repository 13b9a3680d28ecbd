#pragma once

#include "engine/GameObject.h"
#include "match/pieces/obstacles/ConnectedObstacle.h"

namespace game {

/// The cup holder (element 2191): a joining obstacle whose group, by
/// `obsInfo.status`, breaks together once every cup of the group is gone.
/// Declares what the level controller's group registry calls; the kind's
/// hits, decorations and effects come with the kind.
class ObsCupHolder : public ConnectedObstacle {
public:
    ObsCupHolder() = default;
    ObsCupHolder(const ObsCupHolder&) = default;

    /// The cup's scene object.
    engine::Ref<engine::GameObject> cup;

    /// The cup object is active.
    virtual bool IsCupExist() const;
    /// Plays "cup_sway" from its start on the root animator.
    virtual void PlayCupSwayAnim();
    /// Breaks the holder. Base: nothing.
    virtual void DestroyHolder() {}

protected:
    /// Leaves the controller's registry when destroyed from outside.
    void OnDestroy() override;
};

}  // namespace game
