/*
 * Checks the frame-rate display: the text, place and style of its two labels at several frame
 * lengths. The rate is computed once at least 0.01 s has gathered, so short frames are counted
 * together. The target frame rate and the device text are shared by the process, so both are saved
 * first and restored at the end.
 */
#include "tools/FPSShow.h"

#include <gtest/gtest.h>

#include "core/config/SystemInfoMgr.h"
#include "engine/Application.h"
#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

class FPSShowTest : public test::EngineTest {};

TEST_F(FPSShowTest, DrawsTheRateAndTheDeviceLineInGreenSize30) {
    const int target = engine::Application::targetFrameRate;
    const std::string device = game::SystemInfoMgr::Instance().content;
    game::SystemInfoMgr::Instance().content = "信息：TotalMemory =4096";
    struct Case {
        float dt;
        const char* label;
        int waiting;  // frames counted since the last update
    };
    // Four frames; a step under 0.01 s gathers frames until 0.01 s passed.
    for (const Case c : {Case{1.0f / 60.0f, "FPS: 60", 0}, Case{0.016f, "FPS: 62.5", 0},
                         Case{0.004f, "FPS: 333.3333", 0}, Case{0.003f, "FPS: 0", 4}}) {
        // Removes the previous case's display, which would otherwise add its own labels to the two
        // expected.
        engine::Player::Reset();
        auto* fps = engine::GameObject::Create("Start")->AddComponent<game::FPSShow>();
        EXPECT_EQ(engine::Application::targetFrameRate, 60);
        // Time runs from the first frame, so four frames span three steps. At 0.004 s that is
        // 0.012 s, and 4 / 0.012 = 333.3333; at 0.003 s it is 0.009 s, so the label stays at 0 and
        // all four frames are still waiting.
        Frames(4, c.dt);
        const auto& calls = engine::GUI::Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].text, c.label);
        // The width is halved as an integer before the cast, so an odd width loses its half pixel.
        EXPECT_EQ(calls[0].rect, (engine::Rect{static_cast<float>(engine::Screen::width / 2), 10.0f, 500.0f, 300.0f}));
        EXPECT_EQ(calls[1].text, "信息：TotalMemory =4096");
        EXPECT_EQ(calls[1].rect, (engine::Rect{100.0f, 10.0f, 500.0f, 300.0f}));
        for (const auto& call : calls) {
            EXPECT_EQ(call.style.fontSize, 30);
            EXPECT_EQ(call.style.normal.textColor, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
        }
        EXPECT_EQ(fps->m_FrameUpdate, c.waiting);
    }
    game::SystemInfoMgr::Instance().content = device;
    engine::Application::targetFrameRate = target;
}

}  // namespace
