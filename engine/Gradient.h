#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct GradientColorKey {
    glm::vec3 color{1.0f};
    /// Where the key lies along the gradient, 0 to 1.
    float time = 0.0f;

    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;

    bool operator==(const GradientAlphaKey&) const = default;
};

/// A colour gradient: colour keys and alpha keys along 0 to 1, blended
/// linearly between keys. A value type; a renderer holds its own copy.
class Gradient {
public:
    std::vector<GradientColorKey> colorKeys{{glm::vec3(1.0f), 0.0f}, {glm::vec3(1.0f), 1.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};

    /// Replaces both key lists.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
        colorKeys = std::move(colors);
        alphaKeys = std::move(alphas);
    }
    /// The colour at `time` (clamped to 0..1); white without keys.
    glm::vec4 Evaluate(float time) const;

    bool operator==(const Gradient&) const = default;
};

}  // namespace engine
