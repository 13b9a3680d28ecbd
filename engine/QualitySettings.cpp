/*
 * Holds the quality switches in one shared state that every getter and setter reaches through
 * Settings(). The first access also registers Reset with Player. The level is clamped on reading
 * as well as on writing, because the public names list can change in between.
 */
#include "engine/QualitySettings.h"

#include <algorithm>

#include "engine/GraphicsSettings.h"
#include "engine/Player.h"

namespace engine {
namespace {

struct State {
    ShadowQuality shadows = ShadowQuality::All;
    bool realtimeReflectionProbes = true;
    bool billboardsFaceCameraPosition = true;
    // Index of the last of the six default names, "Ultra".
    int level = 5;
};

// The reset hook is registered on first use, so a run that never touches the
// settings pays nothing.
State& Settings() {
    static State state;
    // A static initialiser runs once, so repeated calls add a single hook.
    static const bool hooked = [] {
        Player::AddResetHook([] { QualitySettings::Reset(); });
        return true;
    }();
    (void)hooked;
    return state;
}

}  // namespace

ShadowQuality QualitySettings::shadows() {
    return Settings().shadows;
}
void QualitySettings::SetShadows(ShadowQuality value) {
    Settings().shadows = value;
}
bool QualitySettings::realtimeReflectionProbes() {
    return Settings().realtimeReflectionProbes;
}
void QualitySettings::SetRealtimeReflectionProbes(bool value) {
    Settings().realtimeReflectionProbes = value;
}
bool QualitySettings::billboardsFaceCameraPosition() {
    return Settings().billboardsFaceCameraPosition;
}
void QualitySettings::SetBillboardsFaceCameraPosition(bool value) {
    Settings().billboardsFaceCameraPosition = value;
}

int QualitySettings::GetQualityLevel() {
    // If names shrinks to three entries, a stored 5 reads as 2; an empty list gives 0. The stored
    // value itself is unchanged.
    return std::clamp(Settings().level, 0, std::max(static_cast<int>(names.size()) - 1, 0));
}
void QualitySettings::SetQualityLevel(int index) {
    Settings().level = std::clamp(index, 0, std::max(static_cast<int>(names.size()) - 1, 0));
}
void QualitySettings::IncreaseLevel() {
    SetQualityLevel(GetQualityLevel() + 1);
}
void QualitySettings::DecreaseLevel() {
    SetQualityLevel(GetQualityLevel() - 1);
}

// Leaves names as the game last set it.
void QualitySettings::Reset() {
    Settings() = State{};
    GraphicsSettings::renderPipelineAsset.Reset();
}

}  // namespace engine
