/*
 * Plays a pooled collect animation for an obstacle and settles the obstacle's bookkeeping when it
 * ends. PlayCollectAnim arms a pending flag, and the animator's end event, a return to the pool or
 * a disable then consumes it through TakeEnd, so whichever comes first does the work. A second
 * flag, returning_, stops these paths from re-entering one another.
 */
#include "match/pieces/anims/BaseCollectAnim.h"

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace game {

void BaseCollectAnim::Register() {
    engine::ComponentRegistry::Register<BaseCollectAnim>("Match.BaseCollectAnim");
}

void BaseCollectAnim::Awake() {
    if (auto* anim = gameObject()->GetComponent<engine::Animator>()) {
        // A pointer to a virtual method still dispatches virtually, so a subclass that overrides
        // OnAnimComplete gets the event without registering again.
        anim->AddEventHandler("OnAnimComplete", this, &BaseCollectAnim::OnAnimComplete);
        anim->AddEventHandler("OnPlayParticle", this, &BaseCollectAnim::OnPlayParticle);
    }
}

void BaseCollectAnim::PlayCollectAnim(Obstacle* obs, glm::vec3 pos, int /*index*/) {
    transform()->SetPosition(pos);
    obstacle = obs;
    pending_ = true;
}

bool BaseCollectAnim::TakeEnd() {
    if (!pending_) return false;
    pending_ = false;
    return true;
}

void BaseCollectAnim::OnAnimComplete() {
    if (!TakeEnd()) return;
    if (Obstacle* obs = obstacle.Get()) {
        // The end position is stored before CheckTarget runs, so it is already in place for
        // whatever that call triggers.
        obs->collectAnimEndPos = icon;
        obs->SetPlayAnimCount(obs->PlayAnimCount() - 1);
        PieceHost::Current().CheckTarget(obs, true);
    }
    ReturnToPool();
}

void BaseCollectAnim::ReturnToPool() {
    // OnAnimComplete calls back into this method, and this test ends that inner call at once.
    if (returning_) return;
    returning_ = true;
    // Must come before the obstacle is reset, because the end still reads it.
    if (pending_) OnAnimComplete();
    obstacle.Reset();
    if (gameObject()->activeSelf())
        if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(gameObject());
    returning_ = false;
}

void BaseCollectAnim::OnPlayParticle() {
    engine::Transform* at = icon.Get() ? icon.Get() : transform();
    PieceHost& host = PieceHost::Current();
    host.PlayParticleEffect(PoolObjName::CollectEffect1, host.World2MatchUIPos(at->position()), 0.0f);
}

void BaseCollectAnim::OnDisable() {
    if (pending_ && !returning_) {
        // Set so that the ReturnToPool inside OnAnimComplete does nothing: an object already being
        // disabled is not put back from here.
        returning_ = true;
        OnAnimComplete();
        returning_ = false;
    }
}

void BaseCollectAnim::Deserialize(const engine::SerializedObject& fields) {
    icon = fields.ReadComponent<engine::Transform>("icon");
}

void BaseCollectAnim::OnCloned(const engine::CloneMap& map) {
    icon = map.Remap(icon);
}

}  // namespace game
