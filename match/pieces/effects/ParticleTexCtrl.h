#pragma once

#include <vector>

#include "match/pieces/effects/BaseParticle.h"

namespace game {

/// An effect that shows one colour cell of a 3-column texture (scene type "Match.ParticleTexCtrl").
class ParticleTexCtrl : public BaseParticle {
public:
    static void Register();

    ParticleTexCtrl() = default;
    ParticleTexCtrl(const ParticleTexCtrl&) = default;

    /// Systems whose material shows the colour cell.
    std::vector<engine::ParticleSystem*> multiColorPs;
    int maxCount = 6;

    /// Picks colour cell `index` (left to right, top row first) and plays.
    void SetColor(int index);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<engine::ParticleSystem>> psRefs_;
};

}  // namespace game
