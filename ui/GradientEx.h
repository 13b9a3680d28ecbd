#pragma once

#include <glm/vec4.hpp>

#include "engine/AnimationCurve.h"
#include "engine/Graphic.h"

namespace game {

/// Tints a graphic's mesh from `colorFrom` (top, or left) to `colorTo`
/// (bottom, or right) along `curve`.
class GradientEx : public engine::BaseMeshEffect {
public:
    GradientEx() = default;
    GradientEx(const GradientEx&) = default;

    bool horizontal = false;
    glm::vec4 colorFrom{1.0f};
    glm::vec4 colorTo{1.0f};
    engine::AnimationCurve curve{{{0.0f, 0.0f}, {1.0f, 1.0f}}};

    void ModifyMesh(engine::UIMesh& mesh) override;
    void Deserialize(const engine::SerializedObject& fields) override;
};

}  // namespace game
