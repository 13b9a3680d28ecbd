#pragma once

#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// Sits on a spot-the-difference level's animated object and tells the
/// scripts when its animation ended.
class CompleteAniEvent : public engine::MonoBehaviour {
public:
    /// Makes the component known to scenes and templates by its name.
    static void Register();

    bool IsCompleteAni = false;
    /// Called once at the end of the animation, then cleared.
    engine::Action mCallBack;

    /// Called by the level's animation when it ends: sets IsCompleteAni; with
    /// a callback, calls and clears it and releases this object through the
    /// resource manager.
    void AniCompleteCallBack();

protected:
    void OnEnable() override;
};

}  // namespace game
