#pragma once

#include "engine/MonoBehaviour.h"

namespace game {

/// Ends the win animation overlay (scene type "Match.WinAnimation"): its
/// animator's "OnAnimComplete" event at the end of the clip lets the level
/// controller's win sequence go on and removes the overlay.
class WinAnimation : public engine::MonoBehaviour {
public:
    static void Register();

    WinAnimation() = default;
    WinAnimation(const WinAnimation&) = default;

    void OnAnimComplete();

protected:
    void Awake() override;
};

}  // namespace game
