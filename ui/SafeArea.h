#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Rect.h"

namespace engine {
class RectTransform;
}

namespace game {

/// A simulated device for the editor; nothing reads it here.
enum class SimDevice : int { None = 0, iPhoneX = 1 };

/// Fits a screen's root panel to the device safe area, re-read every frame.
class SafeArea : public engine::Behaviour {
public:
    SafeArea() = default;
    SafeArea(const SafeArea&) = default;

    SimDevice Sim = SimDevice::None;
    engine::Ref<engine::RectTransform> Panel;
    engine::Rect LastSafeArea{};

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Refresh();
};

}  // namespace game
