/*
 * Measures the frame rate over short windows of real time and draws it beside the device summary.
 * Update counts frames and closes a window once m_UpdateShowDeltaTime has passed; OnGUI reads the
 * last result, so the label holds its value between windows.
 */
#include "tools/FPSShow.h"

#include "core/config/SystemInfoMgr.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "tools/ToolText.h"

namespace game {

std::string FPSShow::Label() const {
    return "FPS: " + FloatText(m_FPS);
}

void FPSShow::Awake() {
    engine::Application::targetFrameRate = 60;
}

void FPSShow::Start() {
    labelStyle = engine::GUIStyle("label");
    labelStyle.fontSize = 30;
    labelStyle.normal.textColor = {0.0f, 1.0f, 0.0f, 1.0f};
    fpsRect = {static_cast<float>(engine::Screen::width / 2), 10.0f, 500.0f, 300.0f};
    deviceRect = {100.0f, 10.0f, 500.0f, 300.0f};
    lastUpdateExact_ = engine::Time::realtimeSinceStartupAsDouble();
    m_LastUpdateShowTime = static_cast<float>(lastUpdateExact_);
}

void FPSShow::Update() {
    ++m_FrameUpdate;
    // Measured in double: past 131072 s a float clock moves in steps of 1/64 s, coarser than the
    // 0.01 s window.
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    const double elapsed = now - lastUpdateExact_;
    if (elapsed < m_UpdateShowDeltaTime) return;
    // Divides by the window's real length, not its nominal one: 1 frame in 0.016 s gives 62.5.
    m_FPS = static_cast<float>(m_FrameUpdate / elapsed);
    m_FrameUpdate = 0;
    lastUpdateExact_ = now;
    m_LastUpdateShowTime = static_cast<float>(now);
}

void FPSShow::OnGUI() {
    engine::GUI::Label(fpsRect, Label(), labelStyle);
    engine::GUI::Label(deviceRect, SystemInfoMgr::Instance().content, labelStyle);
}

}  // namespace game
