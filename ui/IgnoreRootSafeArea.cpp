#include "ui/IgnoreRootSafeArea.h"

#include "core/config/GameConfig.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace game {

void IgnoreRootSafeArea::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("Sim", Sim);
}

void IgnoreRootSafeArea::Start() {
    Panel = engine::RectTransform::Of(gameObject());
    const engine::Transform* parent = transform()->parent();
    existInRoot = parent && parent->gameObject()->GetComponentInParent<SafeArea>() != nullptr;
    Refresh();
}

void IgnoreRootSafeArea::Update() {
    if (existInRoot) Refresh();
}

// Anchors relative to the parent panel, which is the safe-area rectangle: the
// screen's edges lie at -r.x / r.width on the left and (W - r.x) / r.width on the right.
void IgnoreRootSafeArea::Refresh() {
    const engine::Rect r = GameConfig::safeArea();
    engine::RectTransform* panel = Panel.Get();
    if (r == LastSafeArea || !panel || r.width <= 0.0f || r.height <= 0.0f) return;
    LastSafeArea = r;
    const auto w = static_cast<float>(engine::Screen::width);
    const auto h = static_cast<float>(engine::Screen::height);
    panel->anchorMin = {-r.x / r.width, -r.y / r.height};
    panel->anchorMax = {(w - r.x) / r.width, (h - r.y) / r.height};
}

}  // namespace game
