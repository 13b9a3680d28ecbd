#pragma once

#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Renderer.h"

namespace engine {

struct GradientColorKey {
    glm::vec3 color{1.0f};
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

/// A colour ramp over 0..1: colour keys and alpha keys, kept as set.
struct Gradient {
    std::vector<GradientColorKey> colorKeys{{glm::vec3(1.0f), 0.0f}, {glm::vec3(1.0f), 1.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};

    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
        colorKeys = std::move(colors);
        alphaKeys = std::move(alphas);
    }
};

/// A line through a list of world points; headless, it keeps the points and the colour ramp.
class LineRenderer : public Renderer {
public:
    Gradient colorGradient;

    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Grows with zero points or drops the last ones.
    void SetPositionCount(int count) { points_.resize(count > 0 ? static_cast<std::size_t>(count) : 0u); }
    /// Ignored outside the list.
    void SetPosition(int index, glm::vec3 position) {
        if (index >= 0 && index < positionCount()) points_[static_cast<std::size_t>(index)] = position;
    }
    /// Zero outside the list.
    glm::vec3 GetPosition(int index) const {
        return index >= 0 && index < positionCount() ? points_[static_cast<std::size_t>(index)] : glm::vec3(0.0f);
    }

private:
    std::vector<glm::vec3> points_;
};

}  // namespace engine
