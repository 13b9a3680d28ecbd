/*
 * Measures a UI element in world space and stores the result as four floats in particle materials.
 * SetEff joins both steps: it measures the parent, then writes below the child or the parent.
 */
#include "ui/MyUIParticleMask.h"

#include "engine/Material.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"

namespace game {

glm::vec4 MyUIParticleMask::WorldRect(const engine::GameObject& element) {
    glm::vec3 corners[4];
    if (const auto* rect = element.GetComponent<engine::RectTransform>()) {
        rect->GetWorldCorners(corners);
    } else {
        // Without a RectTransform all corners share one point, so an element at (3, 2) gives the
        // empty rectangle (3, 2, 3, 2).
        for (glm::vec3& c : corners) c = element.transform()->position();
    }
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

void MyUIParticleMask::WriteRect(const engine::GameObject& root, const glm::vec4& rect) {
    for (engine::ParticleSystemRenderer* renderer :
         root.GetComponentsInChildren<engine::ParticleSystemRenderer>(true)) {
        // Renderers that share a material also share its rectangle, so the last write counts for
        // all of them.
        engine::Material* material = renderer->sharedMaterial.Get();
        if (!material) continue;
        material->SetFloat("_MinX", rect.x);
        material->SetFloat("_MinY", rect.y);
        material->SetFloat("_MaxX", rect.z);
        material->SetFloat("_MaxY", rect.w);
    }
}

void MyUIParticleMask::SetEff(const engine::Component* parent, const engine::Component* child) {
    if (!parent) return;
    const engine::GameObject& below = child ? *child->gameObject() : *parent->gameObject();
    WriteRect(below, WorldRect(*parent->gameObject()));
}

}  // namespace game
