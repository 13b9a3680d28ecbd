/*
 * Checks the GUI through the record it keeps of each pass, with answers queued by the test in
 * place of user input. Panel draws a window holding a button and a toggle, then a label outside
 * it. Each test steps a frame, which runs OnGUI for the panels allowed to draw, and then compares
 * GUI::Calls and the panel's own counters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GUI;
using engine::GUICallKind;
using engine::GUILayout;

class Panel : public engine::GUIBehaviour {
public:
    int passes = 0;
    int presses = 0;
    bool flag = false;
    engine::Rect window{10.0f, 10.0f, 200.0f, 100.0f};

protected:
    void OnGUI() override {
        ++passes;
        // The returned rectangle is stored back, so a drag answered in this pass is where the next
        // pass draws the window.
        window = GUI::Window(
            3, window,
            [this](int) {
                GUI::DragWindow({0.0f, 0.0f, 10000.0f, 20.0f});
                GUI::contentColor = {1.0f, 0.0f, 0.0f, 1.0f};
                if (GUILayout::Button("Go", {GUILayout::Height(30.0f)})) ++presses;
                // The colour is shared state that stays set until changed. Without this reset the
                // toggle and the outside label would be recorded in red too.
                GUI::contentColor = {1.0f, 1.0f, 1.0f, 1.0f};
                flag = GUILayout::Toggle(flag, "Flag");
            },
            "Title");
        GUI::Label({1.0f, 2.0f, 3.0f, 4.0f}, "outside");
    }
};

class GUITest : public test::EngineTest {};

TEST_F(GUITest, APassRecordsEachCallWithItsWindowColourAndSize) {
    auto* panel = engine::GameObject::Create("ui")->AddComponent<Panel>();
    Frames(1);
    ASSERT_EQ(panel->passes, 1);
    const std::vector<engine::GUICall>& calls = GUI::Calls();
    // The window is recorded before its contents: Window, DragWindow, Button, Toggle, Label.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, GUICallKind::Window);
    EXPECT_EQ(calls[0].text, "Title");
    EXPECT_EQ(calls[0].window, 3);
    EXPECT_EQ(calls[1].kind, GUICallKind::DragWindow);
    EXPECT_EQ(calls[2].kind, GUICallKind::Button);
    EXPECT_EQ(calls[2].window, 3);
    EXPECT_EQ(calls[2].rect.height, 30.0f);
    EXPECT_EQ(calls[2].colour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(calls[2].value);
    EXPECT_EQ(calls[3].kind, GUICallKind::Toggle);
    EXPECT_EQ(calls[3].colour, glm::vec4(1.0f));
    EXPECT_EQ(calls[4].kind, GUICallKind::Label);
    // A control drawn outside a window carries -1 as its window id.
    EXPECT_EQ(calls[4].window, -1);
    EXPECT_EQ(calls[4].style.name, "label");

    Frames(1);  // each pass starts a fresh record
    EXPECT_EQ(GUI::Calls().size(), 5u);
}

TEST_F(GUITest, ScriptedAnswersAreTakenOnceByTheMatchingControl) {
    auto* panel = engine::GameObject::Create("ui")->AddComponent<Panel>();
    GUI::PressButton("Go");
    GUI::SetToggle("Flag", true);
    // Only the position is given; the window keeps its size of 200 by 100.
    GUI::DragWindowTo(3, {50.0f, 60.0f});
    Frames(1);
    EXPECT_EQ(panel->presses, 1);
    EXPECT_TRUE(panel->flag);
    EXPECT_EQ(panel->window, (engine::Rect{50.0f, 60.0f, 200.0f, 100.0f}));
    Frames(1);
    EXPECT_EQ(panel->presses, 1);
    EXPECT_TRUE(panel->flag);  // a toggle keeps what it answered
    // No control has this text, so the queued press must not fall to "Go".
    GUI::PressButton("Other");
    Frames(1);
    EXPECT_EQ(panel->presses, 1);
}

TEST_F(GUITest, OnlyStartedActiveEnabledBehavioursDraw) {
    auto* go = engine::GameObject::Create("ui");
    auto* panel = go->AddComponent<Panel>();
    panel->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(panel->passes, 0);
    EXPECT_TRUE(GUI::Calls().empty());
    panel->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(panel->passes, 1);
    go->SetActive(false);
    Frames(1);
    EXPECT_EQ(panel->passes, 1);
    // The panel is gone and its counter can no longer be read, so the empty record has to show
    // that nothing drew.
    engine::DestroyImmediate(go);
    Frames(1);
    EXPECT_TRUE(GUI::Calls().empty());
}

}  // namespace
