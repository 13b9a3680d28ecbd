#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Delegate.h"
#include "engine/Object.h"

namespace engine {

class Transform;
class RectTransform;

/// Eases by number as templates write them; new ones go at the end.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InOutFlash
};

/// How a path runs through its waypoints.
enum class PathType { Linear, CatmullRom };

/// Rotation tweens: `Fast` takes the shortest way to the end rotation.
enum class RotateMode { Fast };

/// What a tween animates: `apply` receives the eased progress (0 to 1) each
/// frame; the tween dies with its target.
struct TweenDef {
    Ref<Object> target;
    float duration = 0.0f;
    Ease ease = Ease::OutQuad;
    std::function<void(float progress)> apply;
    Action onComplete;
    /// Seconds before the tween starts.
    float delay = 0.0f;
    /// `duration` is a speed in units per second over the distance `onStart` reports.
    bool speedBased = false;
    /// The end value is an offset from the start value.
    bool relative = false;
    /// Runs once when the delay has passed, before the first `apply`: reads
    /// the start values and returns the distance the tween covers.
    std::function<float(bool relative)> onStart;
};

/// A path tween: from the current position through `waypoints`.
struct PathDef {
    std::vector<glm::vec3> waypoints;
    /// Seconds, or units per second with `speedBased`.
    float duration = 1.0f;
    bool speedBased = false;
    PathType type = PathType::Linear;
    /// Samples per segment of a curved path.
    int resolution = 10;
    Ease ease = Ease::OutQuad;
    /// Moves the local position instead of the world position.
    bool local = false;
    /// Called with each waypoint index reached: 0 is the start position,
    /// `waypoints[k]` is index k + 1.
    std::function<void(int index)> onWaypointChange;
    Action onComplete;
};

/// The tweening module. Tweens advance by the scaled frame time in the frame
/// loop's animation step and are told apart by id; a tween of a destroyed
/// target is dropped silently. Start values are read when a tween starts
/// (after its delay), so a tween appended to a sequence starts from where
/// the previous one left off.
class Tween {
public:
    /// The package's default ease.
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    /// Starts a tween; returns its id, or 0 without a target or an apply function.
    static int Start(TweenDef def);
    /// Scales `target` from its current local scale to `endValue` in `duration` seconds.
    static int DOScale(Transform* target, const glm::vec3& endValue, float duration, Ease ease = kDefaultEase);
    /// Moves `target`'s world position to `endValue`.
    static int DOMove(Transform* target, const glm::vec3& endValue, float duration, Ease ease = kDefaultEase);
    static int DOLocalMove(Transform* target, const glm::vec3& endValue, float duration, Ease ease = kDefaultEase);
    /// Rotates `target` to the euler angles `endValue` (degrees).
    static int DORotate(Transform* target, const glm::vec3& endValue, float duration,
                        RotateMode mode = RotateMode::Fast, Ease ease = kDefaultEase);
    static int DOLocalRotate(Transform* target, const glm::vec3& endValue, float duration,
                             RotateMode mode = RotateMode::Fast, Ease ease = kDefaultEase);
    /// Sizes a UI element; the tween's target is the element's transform.
    static int DOSizeDelta(RectTransform* target, const glm::vec2& endValue, float duration, Ease ease = kDefaultEase);
    /// Moves `target` along a path; 0 without a target or waypoints.
    static int DOPath(Transform* target, PathDef def);

    /// A sequence of tweens played one after another; its target is the
    /// target of its first tween, so killing that target kills the sequence.
    static int Sequence();
    /// Moves tween `id` into the sequence, after what it holds. False when
    /// either is unknown or `id` already belongs to a sequence.
    static bool Append(int sequence, int id);
    static bool AppendInterval(int sequence, float seconds);
    static bool AppendCallback(int sequence, Action callback);

    /// Settings of a tween that has not started yet; each returns `id`.
    static int OnComplete(int id, Action callback);
    static int SetEase(int id, Ease ease);
    static int SetDelay(int id, float seconds);
    static int SetRelative(int id, bool relative = true);
    static int SetSpeedBased(int id, bool speedBased = true);

    /// Stops one tween; with `complete` it jumps to its end and runs its completion.
    static bool Kill(int id, bool complete = false);
    /// Stops every tween of `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);
    static int PlayingCount();

    /// The eased value of `t` in [0, 1].
    static float Evaluate(Ease ease, float t);
    /// The ease of the tweening package's own ease number (0 unset, 1
    /// linear, 2-7 sine and quad, 26-28 back, 35 in-out flash); the default
    /// ease for 0 and for numbers this module does not have.
    static Ease EaseOfNumber(int number);

    /// Frame loop only: advances every tween by the frame's scaled time.
    static void Advance();
    /// Frame loop only: drops every tween (Player::Reset).
    static void Reset();
};

}  // namespace engine
