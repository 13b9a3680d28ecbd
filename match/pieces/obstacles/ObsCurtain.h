#pragma once

#include "match/pieces/obstacles/MultiGridObstacle.h"

namespace game {

/// The curtain (element 2121): hangs over a block of cells and takes the
/// destroyed pieces of the element it waits for (`obsInfo.incId`) until its
/// count runs out. Declares what the controller's curtain registry calls.
class ObsCurtain : public MultiGridObstacle {
public:
    ObsCurtain() = default;
    ObsCurtain(const ObsCurtain&) = default;

    /// Offers a destroyed piece to the curtain; true when it took it. Base: false.
    virtual bool CheckUnlock(BaseElement* /*item*/) { return false; }

protected:
    /// Leaves the controller's registry when destroyed from outside.
    void OnDestroy() override;
};

}  // namespace game
