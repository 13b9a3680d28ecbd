// Leaves the controller's registry when its object is destroyed from
// outside (a pooled member going with an object it was parented to).
#include "match/pieces/obstacles/ObsLetter.h"

#include "match/pieces/PieceHost.h"

namespace game {

void ObsLetter::OnDestroy() {
    PieceHost::Current().RemoveMultiObs(this);
    MultiGridObstacle::OnDestroy();
}

}  // namespace game
