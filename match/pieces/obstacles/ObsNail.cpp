// Leaves the controller's registry when its object is destroyed from
// outside (a pooled member going with an object it was parented to).
#include "match/pieces/obstacles/ObsNail.h"

#include "match/pieces/PieceHost.h"

namespace game {

void ObsNail::OnDestroy() {
    PieceHost::Current().RemoveObsNail(this);
    ConnectedObstacle::OnDestroy();
}

}  // namespace game
