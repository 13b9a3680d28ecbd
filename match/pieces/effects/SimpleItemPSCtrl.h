#pragma once

#include <vector>

#include "match/pieces/effects/BaseParticle.h"

namespace game {

/// The coloured burst of a destroyed colour piece (scene type "Match.SimpleItemPSCtrl"):
/// its systems' texture sheet holds 4 frames per colour on 36 frames.
class SimpleItemPSCtrl : public BaseParticle {
public:
    static void Register();

    SimpleItemPSCtrl() = default;
    SimpleItemPSCtrl(const SimpleItemPSCtrl&) = default;

    std::vector<engine::ParticleSystem*> multiPs;
    bool isDouble = false;

    /// SetColor(color); `isDouble` is not used.
    void ShowParticle(int color, bool isDouble);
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
