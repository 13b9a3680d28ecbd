#pragma once

#include <vector>

#include "match/pieces/effects/BaseParticle.h"

namespace game {

/// The particles of one toy car colour (scene type "Match.ToyCarPSCtrl"):
/// its systems' texture sheet holds 4 frames per colour on 36 frames.
class ToyCarPSCtrl : public BaseParticle {
public:
    static void Register();

    ToyCarPSCtrl() = default;
    ToyCarPSCtrl(const ToyCarPSCtrl&) = default;

    std::vector<engine::ParticleSystem*> multiPs;
    /// A template setting; not read.
    int startIndex = 0;

    /// SetColor(color).
    void ShowParticle(int color);
    /// Frames 4 × index to 4 × index + 3 of the sheet, then plays.
    void SetColor(int index);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<engine::ParticleSystem>> psRefs_;
};

}  // namespace game
