/*
 * Passes the end of an animation on to a curtain: Awake subscribes to the event of the animator on
 * the same object, BindCurtain stores the curtain, and the event then calls RollbackCurtain on it.
 */
#include "match/pieces/obstacles/CurtainLineAnim.h"

#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "match/pieces/obstacles/ObsCurtain.h"

namespace game {

void CurtainLineAnim::Register() {
    engine::ComponentRegistry::Register<CurtainLineAnim>("Match.CurtainLineAnim");
}

void CurtainLineAnim::Awake() {
    if (auto* anim = gameObject()->GetComponent<engine::Animator>())
        anim->AddEventHandler("OnReboundComplete", this, &CurtainLineAnim::OnReboundComplete);
}

void CurtainLineAnim::BindCurtain(ObsCurtain* obs) {
    curtain = engine::Ref<ObsCurtain>(obs);
}

void CurtainLineAnim::OnReboundComplete() {
    if (ObsCurtain* c = curtain.Get()) c->RollbackCurtain();
}

}  // namespace game
