/*
 * Animates properties of the avatar's face material over time. Both play methods find the material
 * by name, stop the running tween and start a new one through Run, which keeps its id in _tween.
 * The id returns to 0 on completion, on a kill and on destruction.
 */
#include "avatar/RoleShaderTween.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Tween.h"

namespace game {

using engine::Material;

void RoleShaderTween::Register() {
    engine::ComponentRegistry::Register<RoleShaderTween>("RoleShaderTween");
}

Material* RoleShaderTween::FindMaterial(const std::string& partName) const {
    if (!gameObject()) return nullptr;
    for (engine::SkinnedMeshRenderer* r : gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        for (Material* m : r->sharedMaterials())
            if (m && m->name.find(partName) != std::string::npos) return m;
    return nullptr;
}

void RoleShaderTween::OnKillTween() {
    if (_tween != 0) engine::Tween::Kill(_tween, false);
    _tween = 0;
}

int RoleShaderTween::Run(Material* m, float during, std::function<void(Material&, float)> step) {
    // The callbacks hold references and look them up on use, so a material or component destroyed
    // during the tween is skipped instead of being reached through a dangling pointer.
    engine::Ref<Material> target(m);
    engine::Ref<RoleShaderTween> self(this);
    engine::TweenDef def;
    def.target = target;
    def.duration = during;
    def.ease = engine::Tween::kDefaultEase;
    def.apply = [target, step = std::move(step)](float progress) {
        if (Material* mat = target.Get()) step(*mat, progress);
    };
    def.onComplete = engine::Action([self] {
        if (RoleShaderTween* t = self.Get()) t->_tween = 0;
    });
    return engine::Tween::Start(std::move(def));
}

void RoleShaderTween::PlayEyeColorAnim(float during) {
    Material* m = FindMaterial("_facec");
    // Checked before OnKillTween, so a failed lookup leaves the running tween alone.
    if (!m) return;
    OnKillTween();
    m->SetFloat("_EyeSlider", 0.0f);
    _tween = Run(m, during, [](Material& mat, float progress) { mat.SetFloat("_EyeSlider", progress); });
}

void RoleShaderTween::PlayColorAnim(const std::string& key, float during) {
    Material* m = FindMaterial("_facec");
    if (!m) return;
    OnKillTween();
    const glm::vec4 end = m->GetColor(key);
    // Just the alpha differs between the two ends. For an end colour of (1, 0.5, 0, 0.8), progress
    // 0.5 gives (1, 0.5, 0, 0.4).
    const glm::vec4 from(end.r, end.g, end.b, 0.0f);
    _tween = Run(m, during, [key, from, end](Material& mat, float progress) {
        mat.SetColor(key, from + (end - from) * progress);
    });
}

void RoleShaderTween::OnDestroy() {
    OnKillTween();
}

}  // namespace game
