/*
 * Drives the on-screen debugger window through recorded GUI passes and real log messages. Make
 * creates the component and runs one frame, after which messages reach it; tests then set its
 * public fields or queue presses, run a pass and inspect the recorded draw calls. Input queued on
 * GUI is handled by the next pass, so a change in what is drawn is often looked for one pass
 * later. Device, screen and application values are shared by the whole process and are restored by
 * a guard in the fixture.
 */
#include "tools/DebuggerComponent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/QualitySettings.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GUI;
using engine::GUICall;
using engine::GUICallKind;
using game::DebuggerComponent;

const glm::vec4 kWhite(1.0f);
const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
// Colours are compared for exact equality, so these digits must match the component's yellow;
// plain (1, 1, 0) would fail.
const glm::vec4 kYellow(1.0f, 0.92156863f, 0.015686275f, 1.0f);

// Returns the first call of that kind whose text matches exactly, or null. The call list holds
// just the latest pass, so look a call up again after each RunPass instead of keeping the pointer.
const GUICall* Find(GUICallKind kind, const std::string& text) {
    for (const GUICall& c : GUI::Calls())
        if (c.kind == kind && c.text == text) return &c;
    return nullptr;
}

// Keeps drawing order and duplicates, so a test can count how often a line was drawn.
std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const GUICall& c : GUI::Calls())
        if (c.kind == GUICallKind::Label) out.push_back(c.text);
    return out;
}

// Device, screen and application facts are process-wide: each test puts them back.
struct FactsGuard {
    // The member initialisers take the snapshot when the guard is constructed; the destructor
    // writes the same values back.
    std::string os = engine::SystemInfo::operatingSystem;
    int memory = engine::SystemInfo::systemMemorySize;
    float dpi = engine::Screen::dpi;
    engine::Resolution resolution = engine::Screen::currentResolution;
    int width = engine::Screen::width;
    int height = engine::Screen::height;
    bool fullScreen = engine::Screen::fullScreen;
    std::string product = engine::Application::productName;
    std::string company = engine::Application::companyName;
    ~FactsGuard() {
        engine::SystemInfo::operatingSystem = os;
        engine::SystemInfo::systemMemorySize = memory;
        engine::Screen::dpi = dpi;
        engine::Screen::currentResolution = resolution;
        engine::Screen::width = width;
        engine::Screen::height = height;
        engine::Screen::fullScreen = fullScreen;
        engine::Application::productName = product;
        engine::Application::companyName = company;
    }
};

class DebuggerComponentTest : public test::EngineTest {
protected:
    // Being a fixture member, it restores the values even when a failed ASSERT leaves the test
    // body early.
    FactsGuard facts_;
    // The flag is set before the first frame, so the component never runs a frame with the wrong
    // setting. That frame also counts towards the frame rate, which the timing test has to
    // include.
    DebuggerComponent* Make(bool allow = true) {
        auto* d = engine::GameObject::Create("Debugger")->AddComponent<DebuggerComponent>();
        d->AllowDebugging = allow;
        Frames(1);  // first frame: subscribed
        return d;
    }
    engine::LogCapture quiet_;
};

TEST_F(DebuggerComponentTest, CollapsedAndExpandedButtonsShowFrameTimeAndRate) {
    DebuggerComponent* d = Make();
    // RunPass draws without advancing a frame, so these hand-set values are not overwritten: 0.016
    // s is shown as 16ms.
    d->deltaTime = 0.016f;
    d->fps = 60;
    GUI::RunPass();
    const GUICall* collapsed = Find(GUICallKind::Button, "16ms fps60");
    ASSERT_NE(collapsed, nullptr);
    EXPECT_EQ(collapsed->rect.width, 80.0f);
    EXPECT_EQ(collapsed->rect.height, 30.0f);
    EXPECT_EQ(Find(GUICallKind::Window, "DEBUGGER")->rect, (engine::Rect{0.0f, 60.0f, 100.0f, 60.0f}));

    // The press is matched by caption and handled in the following pass. The expanded caption has
    // a colon, "fps:60", and the collapsed one has none, so the two states need different strings.
    GUI::PressButton("16ms fps60");
    GUI::RunPass();
    EXPECT_TRUE(d->expansion);
    EXPECT_EQ(d->windowRect, (engine::Rect{0.0f, 60.0f, 500.0f, 360.0f}));
    GUI::RunPass();
    ASSERT_NE(Find(GUICallKind::Button, "16ms fps:60"), nullptr);
    // The open page's button is white and the others are grey; Console is the page shown at first.
    EXPECT_EQ(Find(GUICallKind::Button, "Console")->colour, kWhite);
    EXPECT_EQ(Find(GUICallKind::Button, "Memory")->colour, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_NE(Find(GUICallKind::Button, "Environment"), nullptr);

    GUI::PressButton("16ms fps:60");
    GUI::RunPass();
    EXPECT_FALSE(d->expansion);
    EXPECT_EQ(d->windowRect, (engine::Rect{0.0f, 60.0f, 100.0f, 60.0f}));

    // Dragging changes the window's corner and keeps the collapsed size of 100 by 60.
    GUI::DragWindowTo(0, {300.0f, 40.0f});
    GUI::RunPass();
    EXPECT_EQ(d->windowRect, (engine::Rect{300.0f, 40.0f, 100.0f, 60.0f}));
}

TEST_F(DebuggerComponentTest, FrameTimeIsSmoothedAndTheRateCountedPerWholeSecond) {
    DebuggerComponent* d = Make();  // one frame of 1/60 s
    Frames(7, 0.125f);              // 7/60 + 7/8 s: not yet a second
    EXPECT_EQ(d->fps, 0);
    EXPECT_EQ(d->frameNumber, 8);
    // The ninth frame brings the total to 1/60 + 8/8 = 1.0167 s, so the rate is computed and the
    // counter starts again. 9 / 1.0167 is 8.85, cut down to 8.
    Frames(1, 0.125f);
    EXPECT_EQ(d->fps, 8);  // 9 frames over 1.0167 s
    EXPECT_EQ(d->frameNumber, 0);
    EXPECT_FLOAT_EQ(d->lastShowFPSTime, 1.0f / 60.0f + 1.0f);
    // The smoothed time starts at zero and moves a tenth of the way to the new frame time every
    // frame: 0.00167 after the first frame, then 0.00167 + (0.125 - 0.00167) * 0.1 = 0.0140, and
    // so on.
    float smoothed = 1.0f / 60.0f * 0.1f;
    for (int i = 0; i < 8; ++i) smoothed += (0.125f - smoothed) * 0.1f;
    EXPECT_FLOAT_EQ(d->deltaTime, smoothed);
}

TEST_F(DebuggerComponentTest, AWarningThenAnErrorTurnTheButtonRedAndClearTurnsItWhite) {
    DebuggerComponent* d = Make();
    engine::Debug::LogWarning("careful");
    // The colour changes inside the log call itself; no frame or pass is needed in between.
    EXPECT_EQ(d->fpsColor, kYellow);
    engine::Debug::LogError("broken");
    EXPECT_EQ(d->fpsColor, kRed);
    engine::Debug::LogWarning("again");
    EXPECT_EQ(d->fpsColor, kRed);  // red wins
    GUI::RunPass();
    EXPECT_EQ(GUI::Calls()[2].colour, kRed);  // window, drag strip, the frame-rate button

    // Clear belongs to the expanded window, so the state is set directly instead of pressing the
    // frame-rate button first.
    d->expansion = true;
    GUI::PressButton("Clear");
    GUI::RunPass();
    EXPECT_EQ(d->fpsColor, kWhite);
    EXPECT_TRUE(d->logInformations.empty());
    // -1 stands for no selection; an old index would point into an emptied list.
    EXPECT_EQ(d->currentLogIndex, -1);
    EXPECT_EQ(d->infoLogCount + d->warningLogCount + d->errorLogCount + d->fatalLogCount, 0);
}

TEST_F(DebuggerComponentTest, EachLogTypeHasItsNameCounterAndColour) {
    DebuggerComponent* d = Make();
    d->expansion = true;
    engine::Debug::Log("info line");
    engine::Debug::LogWarning("warning line");
    engine::Debug::LogError("error line");
    engine::Debug::LogException("exception line");
    engine::Debug::LogAssertion("assert line");
    ASSERT_EQ(d->logInformations.size(), 5u);
    // Exceptions are filed as errors and assertions as fatal, so five messages fall into four
    // types and the error counter reaches 2.
    const std::vector<std::string> types{"Info", "Warning", "Error", "Error", "Fatal"};
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(d->logInformations[i].type, types[i]);
        EXPECT_EQ(d->logInformations[i].time.size(), 8u);  // HH:mm:ss
    }
    EXPECT_EQ(d->infoLogCount, 1);
    EXPECT_EQ(d->warningLogCount, 1);
    EXPECT_EQ(d->errorLogCount, 2);
    EXPECT_EQ(d->fatalLogCount, 1);
    // Starts the counters again, so the captions below read [1] for the two new messages alone.
    d->ClearLog();
    engine::Debug::LogAssertion("only fatal");
    EXPECT_EQ(d->fpsColor, kWhite);  // fatal messages do not colour it

    engine::Debug::LogWarning("w");
    GUI::RunPass();
    EXPECT_NE(Find(GUICallKind::Toggle, "Fatal [1]"), nullptr);
    EXPECT_NE(Find(GUICallKind::Toggle, "Warning [1]"), nullptr);
    // A fatal row has a red tag even though the same message left the frame-rate button white.
    EXPECT_EQ(Find(GUICallKind::Label, "[Fatal] ")->colour, kRed);
    EXPECT_EQ(Find(GUICallKind::Label, "[Warning] ")->colour, kYellow);
}

TEST_F(DebuggerComponentTest, AFilteredTypeLeavesTheListButIsStillCountedAndSelectionShowsTheTrace) {
    DebuggerComponent* d = Make();
    d->expansion = true;
    engine::Debug::LogWarning("hidden warning");
    engine::Debug::LogError("shown error");
    // The caption includes the running count, so the switch must be addressed with the number
    // currently shown.
    GUI::SetToggle("Warning [1]", false);
    GUI::RunPass();
    EXPECT_FALSE(d->showWarningLog);
    EXPECT_EQ(Find(GUICallKind::Toggle, "Warning [1]")->colour, kWhite);  // drawn before the switch took effect
    GUI::SetToggle("", true);                                             // the first listed row
    GUI::RunPass();
    std::vector<std::string> labels = Labels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "hidden warning"), 0);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "shown error"), 1);
    EXPECT_EQ(Find(GUICallKind::Toggle, "Warning [1]")->colour, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // The selection is an index into the full log, not into the filtered rows: the first visible
    // row is the error, stored at index 1 behind the hidden warning.
    EXPECT_EQ(d->currentLogIndex, 1);
    GUI::RunPass();
    // The detail text is the message, an empty line and the trace, which is empty for this
    // message.
    EXPECT_NE(Find(GUICallKind::Label, "shown error\r\n\r\n"), nullptr);
    // The filter affects drawing; a message of a hidden type still raises its counter.
    engine::Debug::LogWarning("another");
    EXPECT_EQ(d->warningLogCount, 2);
}

TEST_F(DebuggerComponentTest, TheLogListKeepsTheLatestThousandAndTheSelectionFollowsItsEntry) {
    DebuggerComponent* d = Make();
    for (int i = 0; i < 1000; ++i) engine::Debug::Log("line " + std::to_string(i));
    d->currentLogIndex = 5;
    engine::Debug::Log("line 1000");
    engine::Debug::Log("line 1001");
    ASSERT_EQ(d->logInformations.size(), DebuggerComponent::kMaxLogEntries);
    EXPECT_EQ(d->logInformations.front().message, "line 2");
    EXPECT_EQ(d->logInformations.back().message, "line 1001");
    EXPECT_EQ(d->currentLogIndex, 3);
    EXPECT_EQ(d->logInformations[3].message, "line 5");
    // Counters cover all messages since the last clear, including the two already dropped from the
    // list.
    EXPECT_EQ(d->infoLogCount, 1002);
}

TEST_F(DebuggerComponentTest, WithoutAllowDebuggingNothingIsDrawnRecordedOrCounted) {
    DebuggerComponent* d = Make(false);
    engine::Debug::LogError("ignored");
    // 70 frames of 1/60 s are about 1.17 s, long enough for a rate to appear if frames were being
    // counted.
    Frames(70);
    EXPECT_TRUE(d->logInformations.empty());
    EXPECT_EQ(d->errorLogCount, 0);
    EXPECT_EQ(d->frameNumber, 0);
    EXPECT_EQ(d->fps, 0);
    EXPECT_TRUE(GUI::Calls().empty());
}

TEST_F(DebuggerComponentTest, ADestroyedWindowHearsNoMoreMessages) {
    DebuggerComponent* gone = Make();
    DebuggerComponent* kept = Make();
    engine::DestroyImmediate(gone->gameObject());
    engine::Debug::LogError("after");  // would reach freed memory if still subscribed
    // Exactly one: the surviving component hears the message once, whatever happened to the
    // other's subscription.
    EXPECT_EQ(kept->errorLogCount, 1);
}

TEST_F(DebuggerComponentTest, PagesShowTheDeviceScreenQualityAndEnvironmentFacts) {
    DebuggerComponent* d = Make();
    d->expansion = true;
    struct Case {
        game::DebugType page;
        std::vector<std::string> labels;
    };
    engine::SystemInfo::operatingSystem = "TestOS";
    engine::SystemInfo::systemMemorySize = 3072;
    engine::Screen::dpi = 401.5f;
    engine::Screen::currentResolution = {1280, 720, 60};
    engine::Application::productName = "Match Dress";
    engine::Application::companyName = "Us";
    // The processor count and the project and engine versions are not set above, so those three
    // lines rest on the engine's own defaults.
    const std::vector<Case> cases{
        {game::DebugType::System, {"System Information", "操作系统：TestOS", "系统内存：3072MB", "处理器数量：8"}},
        {game::DebugType::Screen, {"Screen Information", "DPI：401.5", "分辨率：1280 x 720 @ 60Hz"}},
        {game::DebugType::Environment,
         {"Environment Information", "项目名称：Match Dress", "项目版本：1.0.0", "Headless版本：1.0", "公司名称：Us"}},
    };
    for (const Case& c : cases) {
        d->debugType = c.page;
        GUI::RunPass();
        const std::vector<std::string> labels = Labels();
        for (const std::string& want : c.labels)
            EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end()) << want;
    }

    d->debugType = game::DebugType::Quality;
    // The lowest and highest levels carry a suffix, so both ends are tried along with one plain
    // level in the middle.
    const std::vector<std::pair<int, std::string>> levels{
        {0, "图形质量：Very Low [最低]"}, {2, "图形质量：Medium"}, {5, "图形质量：Ultra [最高]"}};
    for (const auto& [level, line] : levels) {
        engine::QualitySettings::SetQualityLevel(level);
        GUI::RunPass();
        EXPECT_NE(Find(GUICallKind::Label, line), nullptr) << line;
    }
    // The loop left the level at 5, so one step down gives 4.
    GUI::PressButton("降低一级图形质量");
    GUI::RunPass();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 4);

    d->debugType = game::DebugType::Screen;
    const bool full = engine::Screen::fullScreen;
    GUI::PressButton("全屏");
    GUI::RunPass();
    EXPECT_EQ(engine::Screen::fullScreen, !full);
    // The button also applies the current resolution, set to 1280 x 720 above, to the screen size.
    EXPECT_EQ(engine::Screen::width, 1280);

    d->debugType = game::DebugType::Memory;
    // The collection count keeps running across tests, so it is the difference that is compared.
    const int collections = engine::GC::collections;
    GUI::PressButton("使用GC垃圾回收");
    GUI::RunPass();
    EXPECT_EQ(engine::GC::collections, collections + 1);

    d->debugType = game::DebugType::Environment;
    GUI::PressButton("退出程序");
    GUI::RunPass();
    // The button merely records a request to quit, which lets the test go on and check it.
    EXPECT_TRUE(engine::Application::QuitRequested());
}

}  // namespace
