/*
 * Awake ties the animator's end event to OnAnimComplete, which clears the controller's playWinAnim
 * flag and then hands the overlay object to the resource manager.
 */
#include "match/play/WinAnimation.h"

#include "core/log/LogCtrl.h"
#include "core/resources/ResManager.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "match/play/LevelManager.h"

namespace game {

void WinAnimation::Register() {
    engine::ComponentRegistry::Register<WinAnimation>("Match.WinAnimation");
}

void WinAnimation::Awake() {
    if (auto* anim = gameObject()->GetComponent<engine::Animator>())
        anim->AddEventHandler("OnAnimComplete", this, &WinAnimation::OnAnimComplete);
}

void WinAnimation::OnAnimComplete() {
    LogCtrl::Log("winanim play over");
    if (LevelManager* lm = LevelManager::Ins()) lm->playWinAnim = false;
    // Stays last, because it gives up the object this component sits on.
    LuaFramework::ResManager::OnDestroy(gameObject(), true);
}

}  // namespace game
