#pragma once

#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace game {

/// A particle system and its shadow copy, played with one seed.
struct ShadowBind {
    engine::Ref<engine::ParticleSystem> self;
    /// Optional.
    engine::Ref<engine::ParticleSystem> shadow;
};

/// Plays an effect with a shadow copy that slides aside (scene type "Match.ParticleShadow").
/// Template fields: "shadowRoot" (a reference), "shadowBinds" ([{"self": ref, "shadow": ref}]),
/// "singlePs" (references).
class ParticleShadow : public engine::MonoBehaviour {
public:
    static void Register();

    ParticleShadow() = default;
    ParticleShadow(const ParticleShadow&) = default;

    engine::Ref<engine::Transform> shadowRoot;
    std::vector<ShadowBind> shadowBinds;
    /// Systems played without a shadow.
    std::vector<engine::Ref<engine::ParticleSystem>> singlePs;

    /// True when there is something to play.
    bool IsConfigured() const { return !singlePs.empty() || !shadowBinds.empty(); }
    /// Plays the single systems, then each pair with a shared seed, then slides the shadows.
    void PlayEffect();
    /// The shadow root back to zero, then a slide to (1, −1, 0) × the offset over the shadow time.
    void MoveShadow();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace game
