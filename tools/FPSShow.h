#pragma once

#include <string>

#include "engine/GUI.h"
#include "engine/Rect.h"

namespace game {

/// The frame-rate overlay: counts frames and, at most every 0.01 s of real
/// time, works out the frames per second; each GUI pass draws "FPS: " + the
/// rate and the device summary line in green, size 30.
class FPSShow : public engine::GUIBehaviour {
public:
    FPSShow() = default;
    FPSShow(const FPSShow&) = default;

    int m_FrameUpdate = 0;
    float m_LastUpdateShowTime = 0.0f;
    float m_UpdateShowDeltaTime = 0.01f;
    float m_FPS = 0.0f;
    engine::GUIStyle labelStyle;
    engine::Rect fpsRect;
    engine::Rect deviceRect;

    /// The frame-rate label's text.
    std::string Label() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    double lastUpdateExact_ = 0.0;  // m_LastUpdateShowTime unrounded
};

/// Registers the tool components by name ("FPSShow", "PocoManager", the
/// debug window, the test panel and drivers) so scenes and the start-up can
/// add them without seeing this folder. Call once at boot.
void RegisterToolComponents();

}  // namespace game
