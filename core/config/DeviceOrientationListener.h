#pragma once

#include <optional>

#include "engine/Application.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// Keeps GameConfig's cached safe area current: when the screen turns from one
/// landscape side to the other, the safe area is asked again 1 s later.
/// Other orientations are ignored. Scene type name "DeviceOrientationListener".
class DeviceOrientationListener : public engine::MonoBehaviour {
public:
    static constexpr float kRefreshDelay = 1.0f;

    static void Register();

    /// The last landscape orientation seen; none before the first.
    std::optional<engine::ScreenOrientation> dOrie;

protected:
    void LateUpdate() override;

private:
    engine::Routine RefreshSafeArea();
};

}  // namespace game
