#pragma once

#include "match/pieces/obstacles/MultiGridObstacle.h"

namespace game {

/// A letter obstacle (elements 2111 to 2113): a multi-cell obstacle hidden
/// under covering obstacles of `coverElemId`. Declares what the
/// controller's letter registry and the fly-bomb target query read.
class ObsLetter : public MultiGridObstacle {
public:
    ObsLetter() = default;
    ObsLetter(const ObsLetter&) = default;

protected:
    /// Leaves the controller's registry when destroyed from outside.
    void OnDestroy() override;
};

}  // namespace game
