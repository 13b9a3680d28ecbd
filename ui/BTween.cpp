/*
 * Starts and stops the component-driven tweens and supplies the ease equations they can use.
 * Parabola and Swing reuse or add a component on the moving object, while Value creates an object
 * of its own; each hands its arguments and callbacks to that component. Of turns an ease number
 * into a shared, stateless ease object. The equations are pure functions of elapsed time t, start
 * b, change c and duration d, and they divide by d, so d must not be zero.
 */
#include "ui/BTween.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "ui/ParabolaUpdate.h"
#include "ui/SwingUpdate.h"
#include "ui/ValueUpdate.h"

namespace game {
namespace {

constexpr double kPi = std::numbers::pi;

using EaseFn = double (*)(double, double, double, double);

double LinearFn(double t, double b, double c, double d) {
    return t * c / d + b;
}

// One ease object per BEaseType value: a BTween whose Ease is one equation.
template <EaseFn F>
class FnEase final : public BTween {
public:
    double Ease(double t, double b, double c, double d) const override { return F(t, b, c, d); }
};

// Keeps one T per object: a second call finds the component added by the first, so the new request
// reaches the same instance.
template <class T>
T* OwnComponent(engine::GameObject* go) {
    if (auto* existing = go->GetComponent<T>()) return existing;
    return go->AddComponent<T>();
}

}  // namespace

double BTween::Ease(double, double, double, double) const {
    return 0.0;
}
double BTween::Linear(double t, double b, double c, double d) const {
    return LinearFn(t, b, c, d);
}

// Table order has to match BEaseType, since the number is used directly as the index: 13 gives
// bounceIn. The objects are built on the first call and shared afterwards. Quad, Cubic, Quart,
// Quint and Circ have no number here and can only be called directly.
const BTween& BTween::Of(int type) {
    static const FnEase<&LinearFn> linear;
    static const FnEase<&Expo::EaseIn> expoIn;
    static const FnEase<&Expo::EaseOut> expoOut;
    static const FnEase<&Expo::EaseInOut> expoInOut;
    static const FnEase<&Sine::EaseIn> sineIn;
    static const FnEase<&Sine::EaseOut> sineOut;
    static const FnEase<&Sine::EaseInOut> sineInOut;
    static const FnEase<&Elastic::EaseIn> elasticIn;
    static const FnEase<&Elastic::EaseOut> elasticOut;
    static const FnEase<&Elastic::EaseInOut> elasticInOut;
    static const FnEase<&Back::EaseIn> backIn;
    static const FnEase<&Back::EaseOut> backOut;
    static const FnEase<&Back::EaseInOut> backInOut;
    static const FnEase<&Bounce::EaseIn> bounceIn;
    static const FnEase<&Bounce::EaseOut> bounceOut;
    static const FnEase<&Bounce::EaseInOut> bounceInOut;
    static const std::array<const BTween*, 16> table{
        &linear,     &expoIn,       &expoOut, &expoInOut, &sineIn,    &sineOut,  &sineInOut, &elasticIn,
        &elasticOut, &elasticInOut, &backIn,  &backOut,   &backInOut, &bounceIn, &bounceOut, &bounceInOut};
    // Both -1 and 16 fall back to sineOut.
    if (type < 0 || type >= static_cast<int>(table.size())) return sineOut;
    return *table[static_cast<std::size_t>(type)];
}

void BTween::Parabola(float delay, engine::GameObject* go, const glm::vec3& toPos, float height, float delta,
                      bool worldSpace, float elasticity, Action collision, TweenEvent collisionWithParam, Action end,
                      TweenEvent endWithParam) {
    // Without an object the request is dropped, and none of its callbacks run.
    if (!go) return;
    OwnComponent<ParabolaUpdate>(go)->Go(delay, toPos, height, delta, worldSpace, elasticity, std::move(collision),
                                         std::move(collisionWithParam), std::move(end), std::move(endWithParam));
}

void BTween::StopParabola(engine::GameObject* go) {
    if (!go) return;
    // Immediate removal matters: a Parabola call right after this one must not find the old
    // component and reuse it.
    if (auto* parabola = go->GetComponent<ParabolaUpdate>()) engine::DestroyImmediate(parabola);
}

void BTween::Swing(float delay, engine::GameObject* go, float offsetAngle, float speed, float time, bool useDamping,
                   Action end, TweenEvent endWithParam) {
    if (!go) return;
    OwnComponent<SwingUpdate>(go)->Swing(delay, offsetAngle, speed, time, useDamping, std::move(end),
                                         std::move(endWithParam));
}

void BTween::StopSwing(engine::GameObject* go) {
    if (!go) return;
    if (auto* swing = go->GetComponent<SwingUpdate>()) engine::DestroyImmediate(swing);
}

ValueUpdate* BTween::Value(float delay, float startValue, float toValue, float time, int method,
                           engine::Delegate<void(float)> updateEvent, Action finishEvent) {
    // Each call gets its own object, so several values can run side by side.
    auto* value = engine::GameObject::Create("ValueTween")->AddComponent<ValueUpdate>();
    value->Value(delay, startValue, toValue, time, method, std::move(updateEvent), std::move(finishEvent));
    return value;
}

// Penner's equations; `u` is the normalised time, `w` the shifted one.

double BTween::Quad::EaseIn(double t, double b, double c, double d) {
    const double u = t / d;
    return c * u * u + b;
}
double BTween::Quad::EaseOut(double t, double b, double c, double d) {
    const double u = t / d;
    return -c * u * (u - 2.0) + b;
}
double BTween::Quad::EaseInOut(double t, double b, double c, double d) {
    // In the in-out forms u runs from 0 to 2: below 1 is the first half, the rest the second. Both
    // branches give b + c/2 at u = 1, so the curve has no jump.
    const double u = t / (d / 2.0);
    if (u < 1.0) return c / 2.0 * u * u + b;
    const double w = u - 1.0;
    return -c / 2.0 * (w * (w - 2.0) - 1.0) + b;
}

double BTween::Cubic::EaseIn(double t, double b, double c, double d) {
    const double u = t / d;
    return c * u * u * u + b;
}
double BTween::Cubic::EaseOut(double t, double b, double c, double d) {
    // w runs from -1 to 0, so the cube climbs to zero as time ends; at half time the result is b +
    // 0.875c.
    const double w = t / d - 1.0;
    return c * (w * w * w + 1.0) + b;
}
double BTween::Cubic::EaseInOut(double t, double b, double c, double d) {
    const double u = t / (d / 2.0);
    if (u < 1.0) return c / 2.0 * u * u * u + b;
    const double w = u - 2.0;
    return c / 2.0 * (w * w * w + 2.0) + b;
}

double BTween::Quart::EaseIn(double t, double b, double c, double d) {
    const double u = t / d;
    return c * u * u * u * u + b;
}
double BTween::Quart::EaseOut(double t, double b, double c, double d) {
    const double w = t / d - 1.0;
    // An even power of w is positive, so the sign is flipped compared with the cubic: at half time
    // -(0.0625 - 1) gives 0.9375c.
    return -c * (w * w * w * w - 1.0) + b;
}
double BTween::Quart::EaseInOut(double t, double b, double c, double d) {
    const double u = t / (d / 2.0);
    if (u < 1.0) return c / 2.0 * u * u * u * u + b;
    const double w = u - 2.0;
    return -c / 2.0 * (w * w * w * w - 2.0) + b;
}

double BTween::Quint::EaseIn(double t, double b, double c, double d) {
    const double u = t / d;
    return c * u * u * u * u * u + b;
}
double BTween::Quint::EaseOut(double t, double b, double c, double d) {
    const double w = t / d - 1.0;
    return c * (w * w * w * w * w + 1.0) + b;
}
double BTween::Quint::EaseInOut(double t, double b, double c, double d) {
    const double u = t / (d / 2.0);
    if (u < 1.0) return c / 2.0 * u * u * u * u * u + b;
    const double w = u - 2.0;
    return c / 2.0 * (w * w * w * w * w + 2.0) + b;
}

double BTween::Sine::EaseIn(double t, double b, double c, double d) {
    // A quarter cosine wave: half time gives 1 - cos 45°, about 0.29c.
    return -c * std::cos(t / d * (kPi / 2.0)) + c + b;
}
double BTween::Sine::EaseOut(double t, double b, double c, double d) {
    return c * std::sin(t / d * (kPi / 2.0)) + b;
}
double BTween::Sine::EaseInOut(double t, double b, double c, double d) {
    return -c / 2.0 * (std::cos(kPi * t / d) - 1.0) + b;
}

double BTween::Expo::EaseIn(double t, double b, double c, double d) {
    // The power is 2^-10 at t = 0, not zero, so the exact start is returned separately.
    return t == 0.0 ? b : c * std::pow(2.0, 10.0 * (t / d - 1.0)) + b;
}
double BTween::Expo::EaseOut(double t, double b, double c, double d) {
    // Likewise the formula stops at about 0.999c, so the end value is returned exactly. The test
    // is equality: only t == d takes it.
    return t == d ? b + c : c * (-std::pow(2.0, -10.0 * t / d) + 1.0) + b;
}
double BTween::Expo::EaseInOut(double t, double b, double c, double d) {
    if (t == 0.0) return b;
    if (t == d) return b + c;
    const double u = t / (d / 2.0);
    if (u < 1.0) return c / 2.0 * std::pow(2.0, 10.0 * (u - 1.0)) + b;
    return c / 2.0 * (2.0 - std::pow(2.0, -10.0 * (u - 1.0))) + b;
}

double BTween::Circ::EaseIn(double t, double b, double c, double d) {
    const double u = t / d;
    // Needs t between 0 and d: past d the square root's argument turns negative and the result is
    // NaN.
    return -c * (std::sqrt(1.0 - u * u) - 1.0) + b;
}
double BTween::Circ::EaseOut(double t, double b, double c, double d) {
    const double w = t / d - 1.0;
    return c * std::sqrt(1.0 - w * w) + b;
}
double BTween::Circ::EaseInOut(double t, double b, double c, double d) {
    const double u = t / (d / 2.0);
    if (u < 1.0) return -c / 2.0 * (std::sqrt(1.0 - u * u) - 1.0) + b;
    const double w = u - 2.0;
    return c / 2.0 * (std::sqrt(1.0 - w * w) + 1.0) + b;
}

// A sine wave that grows as 2^(10w). The shift s is a quarter period, so at w = 0 the sine is -1
// and the formula lands on b + c. Near t = 0 it is slightly off b, hence the early return.
double BTween::Elastic::EaseIn(double t, double b, double c, double d) {
    if (t == 0.0) return b;
    const double u = t / d;
    if (u == 1.0) return b + c;
    const double p = d * 0.3;
    const double s = p / 4.0;
    const double w = u - 1.0;
    return -(c * std::pow(2.0, 10.0 * w) * std::sin((w * d - s) * (2.0 * kPi) / p)) + b;
}
double BTween::Elastic::EaseOut(double t, double b, double c, double d) {
    if (t == 0.0) return b;
    const double u = t / d;
    if (u == 1.0) return b + c;
    const double p = d * 0.3;
    const double s = p / 4.0;
    // The same wave, decaying: at u = 0 the sine is -1 and cancels c, leaving b.
    return c * std::pow(2.0, -10.0 * u) * std::sin((u * d - s) * (2.0 * kPi) / p) + c + b;
}
double BTween::Elastic::EaseInOut(double t, double b, double c, double d) {
    if (t == 0.0) return b;
    const double u = t / (d / 2.0);
    if (u == 2.0) return b + c;
    const double p = d * (0.3 * 1.5);
    const double s = p / 4.0;
    const double w = u - 1.0;
    // At w = 0 both branches give b + c/2.
    if (u < 1.0) return -0.5 * (c * std::pow(2.0, 10.0 * w) * std::sin((w * d - s) * (2.0 * kPi) / p)) + b;
    return c * std::pow(2.0, -10.0 * w) * std::sin((w * d - s) * (2.0 * kPi) / p) * 0.5 + c + b;
}

double BTween::Back::EaseIn(double t, double b, double c, double d) {
    const double u = t / d;
    // Negative while u is under 1.2 / 2.2, which is the pull back below the start: u = 0.4 gives
    // 0.16 * (0.88 - 1.2), about -0.05c.
    return c * u * u * (2.2 * u - 1.2) + b;
}
double BTween::Back::EaseOut(double t, double b, double c, double d) {
    const double w = t / d - 1.0;
    // The mirror image, passing the target before settling: u = 0.6 gives about 1.05c.
    return c * (w * w * (2.2 * w + 1.2) + 1.0) + b;
}
double BTween::Back::EaseInOut(double t, double b, double c, double d) {
    const double s = 1.2 * 1.525;
    const double u = t / (d / 2.0);
    if (u < 1.0) return c / 2.0 * (u * u * ((s + 1.0) * u - s)) + b;
    const double w = u - 2.0;
    return c / 2.0 * (w * w * ((s + 1.0) * w + s) + 2.0) + b;
}

// Four parabolas of equal curvature, each shifted to its own centre. Neighbours meet at the full
// value c, and the low points rise through 0.75c, 0.9375c and 0.984375c. At u = 0.5 the second
// applies: 0.015625 + 0.75 = 0.765625c.
double BTween::Bounce::EaseOut(double t, double b, double c, double d) {
    double u = t / d;
    if (u < 1.0 / 2.75) return c * (7.5625 * u * u) + b;
    if (u < 2.0 / 2.75) {
        u -= 1.5 / 2.75;
        return c * (7.5625 * u * u + 0.75) + b;
    }
    if (u < 2.5 / 2.75) {
        u -= 2.25 / 2.75;
        return c * (7.5625 * u * u + 0.9375) + b;
    }
    u -= 2.625 / 2.75;
    return c * (7.5625 * u * u + 0.984375) + b;
}
double BTween::Bounce::EaseIn(double t, double b, double c, double d) {
    // EaseOut reversed in time and value, so half time gives 1 - 0.765625 = 0.234375c. It runs
    // from 0 and b is added once, outside.
    return c - EaseOut(d - t, 0.0, c, d) + b;
}
double BTween::Bounce::EaseInOut(double t, double b, double c, double d) {
    // Each half plays a whole curve at double speed and half height. The start passed in is 0,
    // because the halving would otherwise scale b as well.
    if (t < d / 2.0) return EaseIn(t * 2.0, 0.0, c, d) * 0.5 + b;
    return EaseOut(t * 2.0 - d, 0.0, c, d) * 0.5 + c * 0.5 + b;
}

}  // namespace game
