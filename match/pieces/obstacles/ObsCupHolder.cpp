// The cup holder's cup and sway; it leaves the controller's group registry
// when its object is destroyed from outside (a pooled member going with an
// object it was parented to), so no group points at it.
#include "match/pieces/obstacles/ObsCupHolder.h"

#include "engine/Animator.h"
#include "match/pieces/PieceHost.h"

namespace game {

bool ObsCupHolder::IsCupExist() const {
    const engine::GameObject* go = cup.Get();
    return go && go->activeSelf();
}

void ObsCupHolder::PlayCupSwayAnim() {
    if (engine::Animator* anim = GetComponent<engine::Animator>()) anim->Play("cup_sway", 0, 0.0f);
}

void ObsCupHolder::OnDestroy() {
    PieceHost::Current().RemoveCupHolderObs(this);
    ConnectedObstacle::OnDestroy();
}

}  // namespace game
