/*
 * Turns the end of an animation into a flag, reset on every enable, and a one-shot callback.
 */
#include "match/level/CompleteAniEvent.h"

#include "core/resources/ResManager.h"
#include "engine/ComponentRegistry.h"
#include "match/level/BoardLog_private.h"

namespace game {

void CompleteAniEvent::Register() {
    engine::ComponentRegistry::Register<CompleteAniEvent>("CompleteAniEvent");
}

void CompleteAniEvent::OnEnable() {
    IsCompleteAni = false;
}

void CompleteAniEvent::AniCompleteCallBack() {
    IsCompleteAni = true;
    if (mCallBack) {
        // Moved out and cleared before the call, so a callback set during it is not wiped.
        const engine::Action callback = std::move(mCallBack);
        mCallBack = {};
        callback();
        LuaFramework::ResManager::OnDestroy(gameObject(), true);
    }
    BoardLog::Info("找茬关卡动画播放完毕");
}

}  // namespace game
