#include "engine/QualitySettings.h"

#include "engine/GraphicsSettings.h"
#include "engine/Player.h"

namespace engine {
namespace {

struct State {
    ShadowQuality shadows = ShadowQuality::All;
    bool realtimeReflectionProbes = true;
    bool billboardsFaceCameraPosition = true;
};

// The reset hook is registered on first use, so a run that never touches the
// settings pays nothing.
State& Settings() {
    static State state;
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

void QualitySettings::Reset() {
    Settings() = State{};
    GraphicsSettings::renderPipelineAsset.Reset();
}

}  // namespace engine
