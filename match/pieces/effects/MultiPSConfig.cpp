/*
 * Picks a colour by pointing a particle system at certain tiles of its texture sheet. Awake counts
 * the tiles, and SetColor turns frame numbers into the fractions of the sheet that frameOverTime
 * expects.
 */
#include "match/pieces/effects/MultiPSConfig.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "engine/ComponentRegistry.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"

namespace game {

void MultiPSConfig::Register() {
    engine::ComponentRegistry::Register<MultiPSConfig>("Match.MultiPSConfig");
}

void MultiPSConfig::Deserialize(const engine::SerializedObject& fields) {
    MultiBase::Deserialize(fields);
    fields.Read("startIndex", startIndex);
    fields.Read("endIndex", endIndex);
    fields.Read("sameColorCount", sameColorCount);
}

void MultiPSConfig::Awake() {
    MultiBase::Awake();
    if (particle) maxCount = particle->textureSheetAnimation.numTilesX * particle->textureSheetAnimation.numTilesY;
}

void MultiPSConfig::SetColor(int index) {
    // A sheet without tiles has no frame to pick.
    if (!particle || maxCount <= 0) return;
    // Each colour owns a run of sameColorCount frames: start 1, four per colour and index 2 give
    // frame 9.
    const int frame = startIndex + index * sameColorCount;
    const float count = static_cast<float>(maxCount);
    engine::MinMaxCurve& curve = particle->textureSheetAnimation.frameOverTime;
    if (endIndex <= 0) {
        LogCtrl::Log("frameOverTime " + std::to_string(frame));
        curve.mode = engine::MinMaxCurve::Mode::Constant;
        // The extra 0.01 keeps rounding from landing on the tile before: frame 9 of 16 becomes
        // 9.01 / 16, about 0.563.
        curve.constant = (static_cast<float>(frame) + 0.01f) / count;
        return;
    }
    curve.mode = engine::MinMaxCurve::Mode::TwoConstants;
    curve.constantMax = (static_cast<float>(frame) + 0.01f) / count;
    // Both ends shift by the same amount: start 0, end 3, four per colour and index 1 span frames
    // 4 to 7.
    curve.constantMin = (static_cast<float>(endIndex + index * sameColorCount) + 0.01f) / count;
}

}  // namespace game
