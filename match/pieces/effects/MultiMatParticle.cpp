/*
 * Switches a particle system's colour by swapping its renderer's material. Deserialize reads the
 * paths, Awake loads them, and SetColor does nothing until a particle system, a renderer and at
 * least one material are present.
 */
#include "match/pieces/effects/MultiMatParticle.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SerializedObject.h"

namespace game {

void MultiMatParticle::Register() {
    engine::ComponentRegistry::Register<MultiMatParticle>("Match.MultiMatParticle");
}

void MultiMatParticle::Deserialize(const engine::SerializedObject& fields) {
    MultiBase::Deserialize(fields);
    fields.Read("materials", materialPaths_);
}

void MultiMatParticle::Awake() {
    MultiBase::Awake();
    // A list that is already filled is kept, so materials are not loaded and appended twice.
    if (materials.empty())
        for (const std::string& path : materialPaths_)
            materials.emplace_back(engine::Resources::Load<engine::Material>(path));
    if (auto* renderer = gameObject()->GetComponent<engine::ParticleSystemRenderer>())
        initOrder = renderer->sortingOrder;
}

void MultiMatParticle::SetColor(int index) {
    if (!particle || materials.empty()) return;
    auto* renderer = gameObject()->GetComponent<engine::ParticleSystemRenderer>();
    if (!renderer) return;
    const int i = std::clamp(index, 0, static_cast<int>(materials.size()) - 1);
    renderer->sharedMaterial = materials[static_cast<std::size_t>(i)];
    // Added to the stored starting order rather than the current one, so repeated calls do not
    // pile up. With five materials and initOrder 10, index 7 becomes 4 and the order 14.
    renderer->sortingOrder = i + initOrder;
}

}  // namespace game
