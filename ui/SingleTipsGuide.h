#pragma once

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "ui/SpotlightGuide.h"

namespace game {

/// A spotlight that closes from the screen's farthest corner onto one
/// target, never below kMinRadius; at that floor its soft edge eases to 100
/// and the guide settles (it then stops writing its material).
class SingleTipsGuide : public SpotlightGuide {
public:
    SingleTipsGuide() = default;
    SingleTipsGuide(const SingleTipsGuide&) = default;

    static constexpr float kStartEdge = 300.0f;
    static constexpr float kFinalEdge = 100.0f;

    /// The radius reached its floor.
    bool isFinal = false;
    /// The eased edge width once the floor is reached.
    float finalColor = kStartEdge;

    /// Shows the guide and starts closing onto the target's image.
    void SetTarget(const engine::Component* target, const engine::Canvas* canvas);

protected:
    void Update() override;

private:
    float edgeVelocity_ = 0.0f;
    bool settled_ = true;
};

}  // namespace game
