/*
 * Evaluates a gradient by blending the colour keys and the alpha keys separately at the same
 * clamped time, so the two lists may differ in length and key times.
 */
#include "engine/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

// Keys are read in the order given; the blend runs between the two keys around `t`.
template <class Key, class Value, class Get>
Value Blend(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        // Of two keys sharing a time, the earlier one answers at exactly that time and the later
        // one just past it.
        if (t > b.time) continue;
        const float span = b.time - a.time;
        // Between keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4 = 0.25.
        const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * f;
    }
    return get(keys.back());
}

}  // namespace

glm::vec4 Gradient::Evaluate(float time) const {
    const float t = std::clamp(time, 0.0f, 1.0f);
    const glm::vec3 rgb = Blend(colorKeys, t, glm::vec3(1.0f), [](const GradientColorKey& k) { return k.color; });
    const float a = Blend(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

}  // namespace engine
