#pragma once

#include <optional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Material.h"
#include "engine/MonoBehaviour.h"
#include "engine/Renderer.h"

namespace game {

/// Toon-shading values chosen in the editor, each written to the material
/// property of the same name.
struct ShaderParam {
    glm::vec4 _HColor{1.0f};
    glm::vec4 _SColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 _SpecColor{1.0f};
    glm::vec4 _RimColor{1.0f};
    float _ToonSteps = 0.0f;
    float _RampThreshold = 0.0f;
    float _RampSmooth = 0.0f;
    float _Shininess = 0.0f;
    float _SpecSmooth = 0.0f;
    float _RimThreshold = 0.0f;
    float _RimSmooth = 0.0f;
};

/// A material named in a template: a renderer of the same file and one of its
/// slots, found when the component starts.
struct MaterialSlotRef {
    engine::Ref<engine::Renderer> renderer;
    int slot = 0;

    engine::Material* Get() const { return renderer ? renderer->GetSharedMaterial(slot) : nullptr; }
};

/// Writes a set of toon values onto one material before the first frame.
/// Template fields: "material" ({"ref": object with a renderer}),
/// "materialSlot", "shaderParam" (the record's members by name).
class RoleShaderParam : public engine::MonoBehaviour {
public:
    RoleShaderParam() = default;
    RoleShaderParam(const RoleShaderParam&) = default;

    static void Register();

    engine::Ref<engine::Material> material;
    std::optional<ShaderParam> shaderParam;

    void SynParam();
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Start() override;

private:
    MaterialSlotRef source_;
};

/// An editor holder of a material and a list of objects; no behaviour.
/// Template fields: "target" and "targetSlot" (as RoleShaderParam's
/// material), "_Dic" (object references).
class SynMaterialParam : public engine::MonoBehaviour {
public:
    SynMaterialParam() = default;
    SynMaterialParam(const SynMaterialParam&) = default;

    static void Register();

    engine::Ref<engine::Material> target;
    std::vector<engine::Ref<engine::Object>> _Dic;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    MaterialSlotRef source_;
};

/// Reads {"ref": ...} under `key` and the slot under `slotKey`.
MaterialSlotRef ReadMaterialSlot(const engine::SerializedObject& fields, const std::string& key,
                                 const std::string& slotKey);

}  // namespace game
