/*
 * Multiplies vertex colours by a gradient stretched over the mesh's own extent, measured in a
 * first pass and applied in a second.
 */
#include "ui/GradientEx.h"

#include <algorithm>
#include <limits>

#include "engine/SerializedObject.h"

namespace game {

void GradientEx::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("horizontal", horizontal);
    fields.Read("colorFrom", colorFrom);
    fields.Read("colorTo", colorTo);
}

void GradientEx::ModifyMesh(engine::UIMesh& mesh) {
    if (mesh.empty()) return;
    // Negating x makes the left edge the largest value, as the top is for y: for x from 0 to 100,
    // the left gets t = 1, hence colorFrom on a linear curve.
    const auto along = [this](const engine::UIVertex& v) { return horizontal ? -v.position.x : v.position.y; };
    float min = std::numeric_limits<float>::max();
    float max = std::numeric_limits<float>::lowest();
    for (const engine::UIVertex& v : mesh) {
        min = std::min(min, along(v));
        max = std::max(max, along(v));
    }
    // A flat mesh has no range to spread the colours over: it takes the middle.
    const float range = max - min;
    for (engine::UIVertex& v : mesh) {
        const float t = curve.Evaluate(range > 0.0f ? (along(v) - min) / range : 0.5f);
        v.color *= colorTo + (colorFrom - colorTo) * t;
    }
}

}  // namespace game
