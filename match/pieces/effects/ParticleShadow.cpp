/*
 * Plays particle systems in pairs so that a shadow repeats the random pattern of its original,
 * then slides the shadow root aside. Deserialize resolves the template's references, OnCloned
 * points them at the clone's own objects, and PlayEffect does the playing and ends with
 * MoveShadow. Empty references are passed over at play time.
 */
#include "match/pieces/effects/ParticleShadow.h"

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Tween.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

engine::Ref<engine::ParticleSystem> SystemOf(engine::GameObject* go) {
    return engine::Ref<engine::ParticleSystem>(go ? go->GetComponent<engine::ParticleSystem>() : nullptr);
}

// The old run is stopped and cleared before the seed is written, so the new one starts empty. With
// automatic seeding left on, the given seed would not decide the pattern.
void Replay(engine::ParticleSystem& ps, unsigned seed) {
    ps.Stop(false);
    ps.Clear(false);
    ps.useAutoRandomSeed = false;
    ps.randomSeed = seed;
    ps.Play(false);
}

}  // namespace

void ParticleShadow::Register() {
    engine::ComponentRegistry::Register<ParticleShadow>("Match.ParticleShadow");
}

void ParticleShadow::Deserialize(const engine::SerializedObject& fields) {
    if (engine::GameObject* root = fields.ReadObject("shadowRoot")) shadowRoot = root->transform();
    shadowBinds.clear();
    for (const engine::SerializedObject& bind : fields.ReadRecords("shadowBinds"))
        shadowBinds.push_back({SystemOf(bind.ReadObject("self")), SystemOf(bind.ReadObject("shadow"))});
    singlePs.clear();
    for (engine::GameObject* go : fields.ReadObjects("singlePs")) singlePs.push_back(SystemOf(go));
}

// A fresh clone still refers to the template's objects; without the remap, playing the clone would
// play and move those.
void ParticleShadow::OnCloned(const engine::CloneMap& map) {
    shadowRoot = map.Remap(shadowRoot);
    for (ShadowBind& bind : shadowBinds) {
        bind.self = map.Remap(bind.self);
        bind.shadow = map.Remap(bind.shadow);
    }
    for (auto& ps : singlePs) ps = map.Remap(ps);
}

void ParticleShadow::PlayEffect() {
    for (const auto& ref : singlePs)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Play(false);
    for (const ShadowBind& bind : shadowBinds) {
        // Drawn once per pair and used for both replays; a draw for each would let the shadow
        // differ from its original.
        const auto seed = static_cast<unsigned>(PieceHost::Current().GetParticleRandomSeed());
        if (engine::ParticleSystem* ps = bind.self.Get()) Replay(*ps, seed);
        if (engine::ParticleSystem* ps = bind.shadow.Get()) Replay(*ps, seed);
    }
    MoveShadow();
}

void ParticleShadow::MoveShadow() {
    engine::Transform* root = shadowRoot.Get();
    if (!root) return;
    const PieceTuning& tuning = PieceHost::Current().Tuning();
    // The target is a fixed local position, so without this reset a second play would start where
    // the first ended and show no slide. An offset of 0.2 ends at (0.2, -0.2, 0).
    root->SetLocalPosition(glm::vec3(0.0f));
    engine::Tween::DOLocalMove(root, glm::vec3(1.0f, -1.0f, 0.0f) * tuning.particleShadowOffset,
                               tuning.particleShadowTime);
}

}  // namespace game
