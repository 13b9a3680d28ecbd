/*
 * Implements a tolerant float comparison and a damped approach to a target whose only memory
 * between calls is the caller's velocity.
 */
#include "engine/Mathf.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace engine {

// The tolerance is a millionth of the larger magnitude, about 0.001 at 1000, with a floor near
// 9.5e-7 so that values around zero can still match.
bool Mathf::Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Game Programming Gems 4, chapter 1.10: the spring's closed form by its
    // series approximation.
    if (deltaTime < 0.0f) deltaTime = Time::deltaTime();
    // Keeps the division below away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float result = goal + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        // `result` equals `target` by now, so the velocity becomes 0; the test avoids 0/0 on a
        // zero time step.
        velocity = deltaTime > 0.0f ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

}  // namespace engine
