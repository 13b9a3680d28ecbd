#pragma once

#include "match/pieces/obstacles/ConnectedObstacle.h"

namespace game {

/// The nail (element 2221): a joining obstacle that may grow into a free
/// neighbour. Declares what the controller's nail registry calls.
class ObsNail : public ConnectedObstacle {
public:
    ObsNail() = default;
    ObsNail(const ObsNail&) = default;

    /// Puts a new nail on a free neighbour; true when one was placed. Base: false.
    virtual bool RandomSpread() { return false; }

protected:
    /// Leaves the controller's registry when destroyed from outside.
    void OnDestroy() override;
};

}  // namespace game
