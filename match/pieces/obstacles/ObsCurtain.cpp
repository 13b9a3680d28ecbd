// Leaves the controller's registry when its object is destroyed from
// outside (a pooled member going with an object it was parented to).
#include "match/pieces/obstacles/ObsCurtain.h"

#include "match/pieces/PieceHost.h"

namespace game {

void ObsCurtain::OnDestroy() {
    PieceHost::Current().RemoveCurtain(this);
    MultiGridObstacle::OnDestroy();
}

}  // namespace game
