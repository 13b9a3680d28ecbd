/*
 * Expresses the safe rectangle as fractions of the screen and sets them as the panel's anchors,
 * once at Awake and then whenever the rectangle changes.
 */
#include "ui/SafeArea.h"

#include "core/config/GameConfig.h"
#include "engine/Application.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"

namespace game {

void SafeArea::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("Sim", Sim);
}

void SafeArea::Awake() {
    Panel = engine::RectTransform::Of(gameObject());
    Refresh();
}

void SafeArea::Update() {
    Refresh();
}

void SafeArea::Refresh() {
    const engine::Rect r = GameConfig::safeArea();
    engine::RectTransform* panel = Panel.Get();
    const auto w = static_cast<float>(engine::Screen::width);
    const auto h = static_cast<float>(engine::Screen::height);
    // LastSafeArea is stored only after these checks, so a missing panel or an empty screen size
    // is tried again next frame.
    if (r == LastSafeArea || !panel || w <= 0.0f || h <= 0.0f) return;
    LastSafeArea = r;
    // On a screen 1000 wide, a rectangle at x 50 with width 900 gives anchors 0.05 and 0.95.
    panel->anchorMin = {r.x / w, r.y / h};
    panel->anchorMax = {(r.x + r.width) / w, (r.y + r.height) / h};
}

}  // namespace game
