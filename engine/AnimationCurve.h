#pragma once

#include <algorithm>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// A curve of (time, value) keys, evaluated by straight lines between them
/// and held flat before the first and after the last key.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<glm::vec2> keys) : keys_(std::move(keys)) {
        std::sort(keys_.begin(), keys_.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    }

    const std::vector<glm::vec2>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    /// The value at `t`; 0 for a curve without keys.
    float Evaluate(float t) const {
        if (keys_.empty()) return 0.0f;
        if (t <= keys_.front().x) return keys_.front().y;
        if (t >= keys_.back().x) return keys_.back().y;
        auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, glm::vec2 k) { return v < k.x; });
        const glm::vec2 b = *hi;
        const glm::vec2 a = *(hi - 1);
        const float span = b.x - a.x;
        return span > 0.0f ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
    }

private:
    std::vector<glm::vec2> keys_;
};

}  // namespace engine
