// Leaves the controller's registry when its object is destroyed from
// outside (a pooled member going with an object it was parented to).
#include "match/pieces/obstacles/ObsCurtain.h"

#include "match/play/LevelManager.h"

namespace game {

void ObsCurtain::OnDestroy() {
    if (LevelManager* lm = LevelManager::Ins()) lm->RemoveCurtain(this);
    BoardObstacle::OnDestroy();
}

}  // namespace game
