/*
 * Compares the screen orientation with the last landscape side in every late update and starts a
 * delayed safe-area refresh when it differs.
 */
#include "core/config/DeviceOrientationListener.h"

#include "core/config/GameConfig.h"
#include "engine/ComponentRegistry.h"

namespace game {

void DeviceOrientationListener::Register() {
    engine::ComponentRegistry::Register<DeviceOrientationListener>("DeviceOrientationListener");
}

void DeviceOrientationListener::LateUpdate() {
    const engine::ScreenOrientation now = engine::Screen::orientation;
    if (now != engine::ScreenOrientation::LandscapeLeft && now != engine::ScreenOrientation::LandscapeRight) return;
    // An empty dOrie equals no orientation, so the first landscape frame also starts a refresh.
    if (now == dOrie) return;
    // Stored before the routine starts; otherwise each frame of the delay would start another.
    dOrie = now;
    StartCoroutine(RefreshSafeArea());
}

engine::Routine DeviceOrientationListener::RefreshSafeArea() {
    co_await engine::WaitForSeconds{kRefreshDelay};
    // An empty cache makes GameConfig ask the SDK layer again and keep the answer.
    GameConfig::SetSafeArea(engine::Rect{});
    (void)GameConfig::safeArea();
}

}  // namespace game
