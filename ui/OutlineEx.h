#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/Graphic.h"

namespace engine {
class Material;
}

namespace game {

/// Grows every triangle of a graphic's mesh by `OutlineWidth` and hands the
/// outline shader the original uv rectangle (uv1, uv2), the outline colour
/// (uv3 and the tangent's z and w) and the width (the normal's z).
class OutlineEx : public engine::BaseMeshEffect {
public:
    OutlineEx() = default;
    OutlineEx(const OutlineEx&) = default;

    glm::vec4 OutlineColor{1.0f};
    int OutlineWidth = 0;
    /// The outline shader, by name.
    std::string OutlineShader = "UI/OutlineEx";

    void ModifyMesh(engine::UIMesh& mesh) override;
    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;

private:
    /// The material made for the graphic; shared by copies of this component.
    std::shared_ptr<engine::Material> material_;
};

}  // namespace game
