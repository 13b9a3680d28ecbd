#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/Delegate.h"
#include "engine/Object.h"

namespace engine {

class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

/// What a tween animates: `apply` receives the eased progress (0 to 1) each
/// frame; the tween dies with its target.
struct TweenDef {
    Ref<Object> target;
    float duration = 0.0f;
    Ease ease = Ease::OutQuad;
    std::function<void(float progress)> apply;
    Action onComplete;
};

/// The tweening module. Tweens advance by the scaled frame time after the
/// updates (a frame-loop hook installed on first use) and are told apart by
/// id; a tween of a destroyed target is dropped silently.
class Tween {
public:
    /// The package's default ease.
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    /// Starts a tween; returns its id, or 0 without a target or an apply function.
    static int Start(TweenDef def);
    /// Scales `target` from its current local scale to `endValue` in `duration` seconds.
    static int DOScale(Transform* target, const glm::vec3& endValue, float duration, Ease ease = kDefaultEase);

    /// Stops one tween; with `complete` it jumps to its end and runs its completion.
    static bool Kill(int id, bool complete = false);
    /// Stops every tween of `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);
    static int PlayingCount();

    /// The eased value of `t` in [0, 1].
    static float Evaluate(Ease ease, float t);
};

}  // namespace engine
