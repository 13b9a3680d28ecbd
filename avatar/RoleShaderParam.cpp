/*
 * Loads toon-shading values and material references from templates and writes the values onto a
 * material. A material is stored as a renderer plus a slot number while loading and cloning, and
 * is looked up from them when the component wakes or starts. OnCloned has to redirect the renderer
 * before that lookup, or a clone would reach the material through the original's renderer.
 */
#include "avatar/RoleShaderParam.h"

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace game {

MaterialSlotRef ReadMaterialSlot(const engine::SerializedObject& fields, const std::string& key,
                                 const std::string& slotKey) {
    MaterialSlotRef ref;
    // A missing object or one without a renderer leaves the reference null, and Get then returns
    // null. The slot stays 0 if its key is absent.
    if (engine::GameObject* go = fields.ReadObject(key)) ref.renderer = go->GetComponent<engine::Renderer>();
    fields.Read(slotKey, ref.slot);
    return ref;
}

void RoleShaderParam::Register() {
    engine::ComponentRegistry::Register<RoleShaderParam>("RoleShaderParam");
}

void RoleShaderParam::Deserialize(const engine::SerializedObject& fields) {
    source_ = ReadMaterialSlot(fields, "material", "materialSlot");
    // Without this key shaderParam keeps its state; if it is empty, SynParam writes nothing.
    if (!fields.Has("shaderParam")) return;
    const engine::SerializedObject p(fields.Json().at("shaderParam"), fields.Source() + " shaderParam");
    // Reading into a fresh record gives absent members the struct's defaults instead of values
    // from an earlier load.
    ShaderParam r;
    p.Read("_HColor", r._HColor);
    p.Read("_SColor", r._SColor);
    p.Read("_SpecColor", r._SpecColor);
    p.Read("_RimColor", r._RimColor);
    p.Read("_ToonSteps", r._ToonSteps);
    p.Read("_RampThreshold", r._RampThreshold);
    p.Read("_RampSmooth", r._RampSmooth);
    p.Read("_Shininess", r._Shininess);
    p.Read("_SpecSmooth", r._SpecSmooth);
    p.Read("_RimThreshold", r._RimThreshold);
    p.Read("_RimSmooth", r._RimSmooth);
    shaderParam = r;
}

void RoleShaderParam::OnCloned(const engine::CloneMap& map) {
    source_.renderer = map.Remap(source_.renderer);
}

void RoleShaderParam::Start() {
    // A material assigned before Start wins over the template's slot. The lookup yields the
    // renderer's shared material, with no copy made here.
    if (!material) material = source_.Get();
    SynParam();
}

void RoleShaderParam::SynParam() {
    engine::Material* m = material.Get();
    // Can be called again after shaderParam changes; a missing material or record makes it a
    // no-op.
    if (!m || !shaderParam) return;
    const ShaderParam& p = *shaderParam;
    m->SetColor("_HColor", p._HColor);
    m->SetColor("_SColor", p._SColor);
    m->SetColor("_SpecColor", p._SpecColor);
    m->SetColor("_RimColor", p._RimColor);
    m->SetFloat("_ToonSteps", p._ToonSteps);
    m->SetFloat("_RampThreshold", p._RampThreshold);
    m->SetFloat("_RampSmooth", p._RampSmooth);
    m->SetFloat("_SpecSmooth", p._SpecSmooth);
    m->SetFloat("_Shininess", p._Shininess);
    m->SetFloat("_RimThreshold", p._RimThreshold);
    m->SetFloat("_RimSmooth", p._RimSmooth);
}

void SynMaterialParam::Register() {
    engine::ComponentRegistry::Register<SynMaterialParam>("SynMaterialParam");
}

void SynMaterialParam::Deserialize(const engine::SerializedObject& fields) {
    source_ = ReadMaterialSlot(fields, "target", "targetSlot");
    if (fields.Has("_Dic")) {
        _Dic.clear();
        for (engine::GameObject* go : fields.ReadObjects("_Dic")) _Dic.emplace_back(go);
    }
}

void SynMaterialParam::OnCloned(const engine::CloneMap& map) {
    source_.renderer = map.Remap(source_.renderer);
    for (auto& ref : _Dic) ref = map.Remap(ref);
}

void SynMaterialParam::Awake() {
    if (!target) target = source_.Get();
}

}  // namespace game
