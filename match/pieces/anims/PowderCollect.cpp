/*
 * Plays the powder animation on a piece, counts that piece for the targets and then frees it for
 * pooling. Animator events drive the steps after PlayAnim, with OnAnimComplete repeating the count
 * step in case its event did not come. While bindElem is set the play is unfinished, and OnDisable
 * uses that to finish it early.
 */
#include "match/pieces/anims/PowderCollect.h"

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/pieces/Item.h"
#include "match/pieces/PieceHost.h"

namespace game {

void PowderCollect::Register() {
    engine::ComponentRegistry::Register<PowderCollect>("Match.PowderCollect");
}

void PowderCollect::Awake() {
    anim = gameObject()->GetComponent<engine::Animator>();
    if (engine::Animator* a = anim.Get()) {
        a->AddEventHandler("PlayParticle", this, &PowderCollect::PlayParticle);
        a->AddEventHandler("OnPowderDown", this, &PowderCollect::OnPowderDown);
        a->AddEventHandler("OnAnimComplete", this, &PowderCollect::OnAnimComplete);
    }
}

void PowderCollect::PlayAnim(Item* elem) {
    bindElem = elem;
    counted_ = false;
    engine::Transform* parent = transform()->parent();
    // The component can sit on a child of the pooled object, so the parent is moved when there is
    // one; OnAnimComplete picks the object to pool in the same way.
    engine::Transform* moved = parent ? parent : transform();
    if (elem) moved->SetPosition(elem->transform()->position());
    // Start time 0 rewinds the state, so a reused object plays from the beginning.
    if (engine::Animator* a = anim.Get()) a->Play("collect", 0, 0.0f);
}

void PowderCollect::PlayParticle() {
    PieceHost& host = PieceHost::Current();
    host.PlayParticleEffect(PoolObjName::CollectEffect1, host.World2MatchUIPos(transform()->position()), 0.0f);
}

void PowderCollect::OnPowderDown() {
    // Both the event and OnAnimComplete come through here, and the flag keeps the piece from being
    // counted twice.
    if (counted_) return;
    counted_ = true;
    if (Item* item = bindElem.Get()) PieceHost::Current().CheckTarget(item, true);
}

void PowderCollect::OnAnimComplete() {
    OnPowderDown();
    if (Item* item = bindElem.Get()) item->canBePooled = true;
    // Cleared after the piece was counted and released, but before pooling, so an OnDisable raised
    // by PutBack finds nothing left to finish.
    bindElem.Reset();
    engine::Transform* parent = transform()->parent();
    engine::GameObject* pooled = parent ? parent->gameObject() : gameObject();
    if (pooled->activeSelf())
        if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(pooled);
}

void PowderCollect::OnDisable() {
    if (bindElem.Get()) OnAnimComplete();
}

void PowderCollect::OnCloned(const engine::CloneMap& map) {
    anim = map.Remap(anim);
}

}  // namespace game
