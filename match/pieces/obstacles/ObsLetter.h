#pragma once

#include <vector>

#include "match/board/BoardObstacle.h"
#include "match/level/ElementID.h"

namespace game {

/// A letter obstacle (elements 2111 to 2113): a multi-cell obstacle hidden
/// under covering obstacles of `coverElemId`. Declares what the
/// controller's letter registry and the fly-bomb target query read.
class ObsLetter : public BoardObstacle {
public:
    ObsLetter() = default;
    ObsLetter(const ObsLetter&) = default;

    /// The element that covers the letter's cells; NormalStart for none.
    ElementID coverElemId = ElementID::NormalStart;
    /// The placeholders on the covered cells, in block order (each on its `square`).
    std::vector<BoardObstacle*> obsPlaceholders;

protected:
    /// Leaves the controller's registry when destroyed from outside.
    void OnDestroy() override;
};

}  // namespace game
