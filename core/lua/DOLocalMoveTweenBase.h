#pragma once

#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// What the core uses of the UI framework's show-and-hide tween of a panel
/// part (ui/DOLocalMoveTween derives from this): its reverse animation.
class DOLocalMoveTweenBase : public engine::MonoBehaviour {
public:
    DOLocalMoveTweenBase() = default;
    DOLocalMoveTweenBase(const DOLocalMoveTweenBase&) = default;

    /// Plays the part's hide animation; false (and `callback` not taken) when
    /// it cannot play. Otherwise `callback` (may be empty) runs when the
    /// animation completes, and with `bHide` the part's object is hidden then.
    virtual bool DoReverseMove(engine::Action callback, bool bHide) = 0;
};

}  // namespace game
