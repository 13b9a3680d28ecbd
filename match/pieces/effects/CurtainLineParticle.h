#pragma once

#include "engine/Object.h"
#include "match/pieces/effects/BaseParticle.h"

namespace game {

/// The burst of the curtain's chain line (scene type "Match.CurtainLineParticle"):
/// beads and dust spread along a line of a given length.
class CurtainLineParticle : public BaseParticle {
public:
    static void Register();

    CurtainLineParticle() = default;
    CurtainLineParticle(const CurtainLineParticle&) = default;

    engine::Ref<engine::ParticleSystem> psBead;
    engine::Ref<engine::ParticleSystem> psPowder;
    engine::Ref<engine::ParticleSystem> psBeadShader;

    /// Stretches the emitters over `range` (at least 1) with 20 beads per unit.
    void SetParticleParam(float range);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace game
