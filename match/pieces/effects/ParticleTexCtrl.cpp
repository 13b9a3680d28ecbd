/*
 * Shows one colour by moving the texture offset of the listed systems' materials to a cell of a
 * three-column grid, then plays the effect. The systems are held as references through loading and
 * cloning, and Awake turns them into the raw pointers that SetColor walks. OnCloned therefore has
 * to come before Awake for a clone to drive its own systems.
 */
#include "match/pieces/effects/ParticleTexCtrl.h"

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SerializedObject.h"

namespace game {

void ParticleTexCtrl::Register() {
    engine::ComponentRegistry::Register<ParticleTexCtrl>("Match.ParticleTexCtrl");
}

void ParticleTexCtrl::Deserialize(const engine::SerializedObject& fields) {
    BaseParticle::Deserialize(fields);
    fields.Read("maxCount", maxCount);
    psRefs_.clear();
    for (engine::GameObject* go : fields.ReadObjects("multiColorPs"))
        if (auto* ps = go ? go->GetComponent<engine::ParticleSystem>() : nullptr) psRefs_.emplace_back(ps);
}

void ParticleTexCtrl::OnCloned(const engine::CloneMap& map) {
    for (auto& ref : psRefs_) ref = map.Remap(ref);
}

void ParticleTexCtrl::Awake() {
    BaseParticle::Awake();
    multiColorPs.clear();
    for (const auto& ref : psRefs_)
        if (engine::ParticleSystem* ps = ref.Get()) multiColorPs.push_back(ps);
}

void ParticleTexCtrl::SetColor(int index) {
    const int count = maxCount > 0 ? maxCount : 1;
    // Rounds up to whole rows: a maxCount of 6 gives 2 and 7 gives 3. Since count is at least 1,
    // rows is too, and the division below is defined.
    const int rows = (count + 2) / 3;
    const float x = static_cast<float>(index % 3) / 3.0f;
    // Offsets count from the bottom but cells from the top, so the row is flipped: with 2 rows,
    // index 1 gives y = 0.5 and index 4 gives y = 0, both with x = 1/3.
    const float y = static_cast<float>(rows - index / 3 - 1) / static_cast<float>(rows);
    for (engine::ParticleSystem* ps : multiColorPs) {
        auto* renderer = ps->gameObject()->GetComponent<engine::ParticleSystemRenderer>();
        engine::Material* mat = renderer ? renderer->sharedMaterial.Get() : nullptr;
        if (!mat) continue;
        // The texture's scale and offset, as the engine keeps them ("_ST": scale xy, offset zw).
        glm::vec4 st =
            mat->HasProperty("_MainTexture_ST") ? mat->GetVector("_MainTexture_ST") : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
        st.z = x;
        st.w = y;
        mat->SetVector("_MainTexture_ST", st);
    }
    PlayEffect(nullptr);
}

}  // namespace game
