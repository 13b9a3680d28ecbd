/*
 * Shows a colour on a particle system by swapping the main texture of its renderer's material.
 * Deserialize reads the paths, Awake loads them into textures, and SetColor picks from that list,
 * so a call made while the list is still empty changes nothing.
 */
#include "match/pieces/effects/MultiTexParticle.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SerializedObject.h"

namespace game {

void MultiTexParticle::Register() {
    engine::ComponentRegistry::Register<MultiTexParticle>("Match.MultiTexParticle");
}

void MultiTexParticle::Deserialize(const engine::SerializedObject& fields) {
    MultiBase::Deserialize(fields);
    fields.Read("textures", texturePaths_);
}

void MultiTexParticle::Awake() {
    MultiBase::Awake();
    // The copy constructor copies textures too, so a copy of a loaded object skips the load
    // instead of adding a second set.
    if (textures.empty())
        for (const std::string& path : texturePaths_)
            textures.emplace_back(engine::Resources::Load<engine::Texture2D>(path));
}

void MultiTexParticle::SetColor(int index) {
    if (!particle || textures.empty()) return;
    auto* renderer = gameObject()->GetComponent<engine::ParticleSystemRenderer>();
    engine::Material* material = renderer ? renderer->sharedMaterial.Get() : nullptr;
    if (!material) return;
    // With 6 textures, index 9 gives 5 and index -2 gives 0.
    const int i = std::clamp(index, 0, static_cast<int>(textures.size()) - 1);
    material->SetTexture("_MainTex", textures[static_cast<std::size_t>(i)].Get());
}

}  // namespace game
