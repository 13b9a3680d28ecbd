#pragma once

#include <limits>

namespace engine {

/// The engine's scalar helpers.
class Mathf {
public:
    /// Whether two floats are equal within a small tolerance relative to their size.
    static bool Approximately(float a, float b);
    /// Moves `current` towards `target` as a critically damped spring that
    /// reaches it in about `smoothTime` seconds; `velocity` carries the
    /// spring's state between calls. `deltaTime` defaults to the frame time.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed = std::numeric_limits<float>::infinity(), float deltaTime = -1.0f);
};

}  // namespace engine
