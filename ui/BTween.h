#pragma once

#include <glm/vec3.hpp>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace game {

class ValueUpdate;

/// The sixteen ease curves of the frame tween library, by number.
enum class BEaseType {
    Linear = 0,
    ExpoIn = 1,
    ExpoOut = 2,
    ExpoInOut = 3,
    SineIn = 4,
    SineOut = 5,
    SineInOut = 6,
    ElasticIn = 7,
    ElasticOut = 8,
    ElasticInOut = 9,
    BackIn = 10,
    BackOut = 11,
    BackInOut = 12,
    BounceIn = 13,
    BounceOut = 14,
    BounceInOut = 15,
};

/// The game's own frame tween library: parabola flights, swings and eased
/// values driven by components it adds, plus Penner's ease equations over
/// (t elapsed, b start, c change, d duration). Base of the ease objects.
class BTween {
public:
    /// Callback with the moving object's transform.
    using TweenEvent = engine::Delegate<void(engine::Transform*)>;
    using Action = engine::Action;

    BTween() = default;
    BTween(const BTween&) = default;
    BTween& operator=(const BTween&) = default;
    virtual ~BTween() = default;

    /// The ease of this object; 0 in the base.
    virtual double Ease(double t, double b, double c, double d) const;
    /// t·c/d + b.
    double Linear(double t, double b, double c, double d) const;

    /// The ease object of `type` (owned by the library, lives for the run);
    /// SineOut for a value outside the enumeration.
    static const BTween& Of(int type);

    /// Flies `go` on an arc to `toPos` (full form; see ParabolaUpdate::Go).
    static void Parabola(float delay, engine::GameObject* go, const glm::vec3& toPos, float height, float delta,
                         bool worldSpace = false, float elasticity = 0.3f, Action collision = {},
                         TweenEvent collisionWithParam = {}, Action end = {}, TweenEvent endWithParam = {});
    /// Removes the object's parabola component at once: no callback, queue dropped.
    static void StopParabola(engine::GameObject* go);
    /// Rocks `go` about its local Z (see SwingUpdate::Swing).
    static void Swing(float delay, engine::GameObject* go, float offsetAngle, float speed, float time, bool useDamping,
                      Action end = {}, TweenEvent endWithParam = {});
    static void StopSwing(engine::GameObject* go);
    /// Eases a value on a new "ValueTween" object; returns its component.
    static ValueUpdate* Value(float delay, float startValue, float toValue, float time, int method,
                              engine::Delegate<void(float)> updateEvent, Action finishEvent);

    struct Quad {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    struct Cubic {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    struct Quart {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    struct Quint {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    struct Sine {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    struct Expo {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    struct Circ {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    /// Amplitude c, period 0.3·d (0.45·d in-out).
    struct Elastic {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    /// Overshoot 1.2 (1.83 in-out), not Penner's 1.70158.
    struct Back {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
    struct Bounce {
        static double EaseIn(double t, double b, double c, double d);
        static double EaseOut(double t, double b, double c, double d);
        static double EaseInOut(double t, double b, double c, double d);
    };
};

}  // namespace game
