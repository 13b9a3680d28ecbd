#pragma once

#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/PointerEventData.h"

namespace game {

/// Repeats `pressAction` every `gap` seconds of real time while its element
/// is held (through the element's event trigger), and reports the release.
class PressGapEvent : public engine::MonoBehaviour {
public:
    PressGapEvent() = default;
    PressGapEvent(const PressGapEvent&) = default;

    engine::Action pressAction;
    engine::Action releaseAction;
    bool available = true;
    float gap = 0.5f;
    /// The first repeat waits a gap (else it comes at the next frame).
    bool startDelay = true;
    float m_lastTime = -999.0f;
    bool m_pressed = false;

    void OnPress(engine::PointerEventData* data);
    void OnRelease(engine::PointerEventData* data);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace game
