#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "ui/SafeArea.h"

namespace game {

/// Spans a child of a safe-area panel over the whole screen again.
class IgnoreRootSafeArea : public engine::Behaviour {
public:
    IgnoreRootSafeArea() = default;
    IgnoreRootSafeArea(const IgnoreRootSafeArea&) = default;

    SimDevice Sim = SimDevice::None;
    engine::Ref<engine::RectTransform> Panel;
    engine::Rect LastSafeArea{};
    /// A SafeArea sits on a parent.
    bool existInRoot = false;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Refresh();
};

}  // namespace game
