/*
 * Runs room controllers on small animator graphs parsed from JSON and checks how they turn task
 * and click requests into animator parameters. MakeRoom builds a room, its animated root and one
 * door that can be hit; a test then calls the controller or simulates the mouse, steps frames, and
 * reads the outcome from the animator, the log or the list of touches. The frame steps matter,
 * because the controller sees a new animator state only on the frame after the animator enters it.
 * Further tests cover presses, hiding a room, the narrow-screen offset and task effects.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "avatar/FixupEffect.h"
#include "avatar/SceneCtrl.h"
#include "core/config/GameConfig.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using game::SceneCtrl;
using game::SceneCtrlNew;

// Type 1: "new" 5 enters task5 and stays, "click" 3 enters clicked until its end.
const char* kVersionRoom = R"({
  "parameters": [{"name": "new", "type": "Int"}, {"name": "old", "type": "Int"}, {"name": "click", "type": "Int"}],
  "states": [
    {"name": "idle", "transitions": [
      {"to": "task5", "conditions": [{"parameter": "new", "mode": "Equals", "threshold": 5}]},
      {"to": "clicked", "conditions": [{"parameter": "click", "mode": "Equals", "threshold": 3}]}]},
    {"name": "task5", "length": 2},
    {"name": "clicked", "length": 2, "transitions": [{"to": "idle", "exitTime": 1}]}
  ]})";

// Type 2: layer "task01" plays "build" while its parameter is 1.
const char* kTaskRoom = R"({
  "parameters": [{"name": "task01", "type": "Int"}, {"name": "click", "type": "Int"}],
  "layers": [
    {"name": "Base", "states": [{"name": "idle"}]},
    {"name": "task01", "states": [
      {"name": "empty", "transitions": [{"to": "build", "conditions": [{"parameter": "task01", "mode": "Equals", "threshold": 1}]}]},
      {"name": "build", "length": 3}]}
  ]})";

class SceneCtrlTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A controller that wakes while this flag is false starts in preview mode, with newValue
        // 16 instead of the normal start, so it has to be set before a room is built.
        game::GameConfig::SetIsGameStart(true);
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        GameObject* camGo = GameObject::Create("PickCamera");
        // The door stays at the origin, so from here it appears at the middle of the screen, pixel
        // (960, 540), where the click tests aim.
        camGo->transform()->SetPosition({0.0f, 0.0f, -10.0f});
        camGo->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        game::GameConfig::SetIsGameStart(false);
        EngineTest::TearDown();
    }

    // A room whose controller wakes after its references are set.
    template <class Ctrl>
    Ctrl* MakeRoom(const char* controller, bool isNew = false) {
        room = GameObject::Create("Room");
        // Adding a component to an active object would wake it at once. Keeping the room inactive
        // until SceneRoot and IsNew are filled in lets the controller find both when it wakes on
        // SetActive(true).
        room->SetActive(false);
        root = GameObject::Create("Root");
        root->transform()->SetParent(room->transform(), false);
        anim = root->AddComponent<engine::Animator>();
        anim->SetController(engine::AnimatorController::Parse(nlohmann::json::parse(controller), "test room"));
        door = GameObject::Create("door_a_3");
        door->transform()->SetParent(root->transform(), false);
        door->AddComponent<engine::Collider>();
        auto* ctrl = room->AddComponent<Ctrl>();
        ctrl->SceneRoot = root;
        ctrl->IsNew = isNew;
        room->SetActive(true);
        ctrl->SceneName = "Room01";
        // The callback captures the fixture and records each report in order as a code and an
        // object name, so the tests can compare whole sequences.
        ctrl->SetCallback(GameObject::Find("PickCamera")->transform(),
                          [this](int code, std::string name) { touches.emplace_back(code, std::move(name)); });
        Frames(1);
        return ctrl;
    }
    std::string State(int layer = 0) const { return anim->GetCurrentAnimatorStateInfo(layer).name; }

    // Press at `at` and release `moved` pixels to the right, a frame each.
    static void Click(glm::vec2 at, float moved) {
        // Press and release need a frame each, because the controller has to see the button down
        // in one frame and up in a later one. The pointer moves in the same step as the release,
        // so the press is picked at the starting point.
        engine::Input::SetMousePosition(at);
        engine::Input::SetMouseButton(0, true);
        Frames(1);
        engine::Input::SetMousePosition(at + glm::vec2(moved, 0.0f));
        engine::Input::SetMouseButton(0, false);
        Frames(1);
    }

    // These pointers follow the room built last. A second MakeRoom in the same test redirects anim
    // and State() to the new room, while the earlier one stays in the scene.
    GameObject* room = nullptr;
    GameObject* root = nullptr;
    GameObject* door = nullptr;
    engine::Animator* anim = nullptr;
    std::vector<std::pair<int, std::string>> touches;
};

TEST_F(SceneCtrlTest, ATaskRequestSetsItsParameterUntilTheAnimatorMovesOn) {
    SceneCtrl* ctrl = MakeRoom<SceneCtrl>(kVersionRoom, true);
    EXPECT_EQ(ctrl->CtrlType(), 1);
    engine::LogCapture log;
    ctrl->SetNewAnim(5, false);
    EXPECT_EQ(anim->GetInteger("new"), 5);
    EXPECT_TRUE(log.Contains("SetNewAnim SceneName = Room01 v=5 com=False"));
    // The same value again before the state changed takes it back.
    ctrl->SetNewAnim(5, false);
    EXPECT_EQ(anim->GetInteger("new"), 0);
    EXPECT_EQ(ctrl->newTempValue, 0);

    // The second call cancelled the request, so it is made afresh here. The parameter has to stay
    // at 5 until the animator has taken the transition; clearing it sooner would leave the room in
    // idle.
    ctrl->SetNewAnim(5, false);
    Frames(1);  // the animator enters task5
    EXPECT_EQ(State(), "task5");
    EXPECT_EQ(anim->GetInteger("new"), 5);
    Frames(1);  // the controller sees it has moved on
    EXPECT_EQ(anim->GetInteger("new"), 0);
    EXPECT_LT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);

    // In normal play "new" starts at 0: asking for a finished 0 does nothing.
    log.Clear();
    SceneCtrl* fresh = MakeRoom<SceneCtrl>(kVersionRoom, true);
    fresh->SetNewAnim(0, true);
    EXPECT_FALSE(log.Contains("SetNewAnim"));
    fresh->SetOldAnim(2, false);
    EXPECT_EQ(anim->GetInteger("old"), 2);
    EXPECT_TRUE(log.Contains("SetOldAnim SceneName = Room01 v=2 com=False"));
}

TEST_F(SceneCtrlTest, ACompletedTaskJumpsToItsEnd) {
    SceneCtrl* ctrl = MakeRoom<SceneCtrl>(kVersionRoom, true);
    // Two default frames cover about 0.03 s of a state that lasts 2 s, so plain playback would
    // reach a normalized time of only about 0.02. Reaching 1.0 shows that the controller jumped to
    // the end of task5.
    ctrl->SetAnim(1, 5, true, false);
    Frames(2);
    EXPECT_EQ(State(), "task5");
    EXPECT_GE(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_EQ(anim->GetInteger("new"), 0);
    EXPECT_EQ(anim->GetInteger("old"), 0);
}

TEST_F(SceneCtrlTest, ARoomPreviewedAloneStartsAtTheLastTaskAndShowsItsCamera) {
    // Undoes the flag set in SetUp before the controller wakes. The room is built by hand because
    // MakeRoom has no place to set SceneCamera before waking the controller, and no SceneRoot is
    // given.
    game::GameConfig::SetIsGameStart(false);
    room = GameObject::Create("Room");
    room->SetActive(false);
    GameObject* camera = GameObject::Create("RoomCamera");
    camera->transform()->SetParent(room->transform(), false);
    camera->SetActive(false);
    auto* ctrl = room->AddComponent<SceneCtrl>();
    ctrl->SceneCamera = camera->transform();
    ctrl->IsNew = true;
    room->SetActive(true);
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(ctrl->newValue, 16);
    EXPECT_EQ(ctrl->oldValue, -1);
}

TEST_F(SceneCtrlTest, ClickIsSetBackAfterHalfASecond) {
    SceneCtrl* ctrl = MakeRoom<SceneCtrl>(kVersionRoom);
    ctrl->SetClickAnim(3);
    EXPECT_EQ(anim->GetInteger("click"), 3);
    // A sixteenth is exact in binary, so eight steps add up to exactly 0.5 with no rounding. The
    // ninth makes 0.5625, and only then is the click cleared: the limit itself still counts as
    // waiting.
    Frames(8, 1.0f / 16);  // 0.5 s: not more than half a second yet
    EXPECT_EQ(anim->GetInteger("click"), 3);
    Frames(1, 1.0f / 16);
    EXPECT_EQ(anim->GetInteger("click"), 0);
    EXPECT_EQ(ctrl->clickValue, 0);
}

TEST_F(SceneCtrlTest, OnlyAThreePartNameEndingInAWholeNumberSetsAClick) {
    SceneCtrl* ctrl = MakeRoom<SceneCtrl>(kVersionRoom);
    const struct {
        const char* name;
        // The name must split at underscores into exactly three parts, and the last must be a
        // number through to its end. So "door_a_3" gives 3, while "door_3" has too few parts,
        // "a_b_c_4" too many, and "a_b_4x" ends in a letter.
        int click;
    } cases[] = {{"door_a_3", 3}, {"lamp_b_12", 12}, {"door_3", 0},  {"a_b_c", 0},
                 {"a_b_4x", 0},   {"a_b_", 0},       {"a_b_c_4", 0}, {"plain", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // Clears both the controller's value and the animator's, so a number left by the previous
        // case can't pass for the result of this one.
        ctrl->clickValue = 0;
        anim->SetInteger("click", 0);
        ctrl->SetClickAnim(std::string(c.name));
        EXPECT_TRUE(log.Contains(std::string("SetClickAnim") + c.name));
        EXPECT_EQ(anim->GetInteger("click"), c.click);
        EXPECT_EQ(log.Contains("SetClickAnim22"), c.click != 0);
    }
}

TEST_F(SceneCtrlTest, AReleaseInPlaceIsAClick) {
    MakeRoom<SceneCtrl>(kVersionRoom);
    const glm::vec2 centre(960.0f, 540.0f);
    using Touches = std::vector<std::pair<int, std::string>>;
    // The limit on movement lies between the two distances tried here. Near 960 a float moves in
    // steps of about 0.00006, so 0.004 and 0.005 pixels remain distinct after being added to the
    // position. Code 2 is reported both times, code 1 only for the shorter move, and that click
    // also takes the 3 from the door's name.
    Click(centre, 0.004f);
    EXPECT_EQ(touches, (Touches{{2, "door_a_3"}, {1, "door_a_3"}}));
    EXPECT_EQ(anim->GetInteger("click"), 3);

    touches.clear();
    Click(centre, 0.005f);
    EXPECT_EQ(touches, (Touches{{2, "door_a_3"}}));

    // Away from the door nothing is hit.
    touches.clear();
    Click({10.0f, 10.0f}, 0.0f);
    EXPECT_TRUE(touches.empty());
}

TEST_F(SceneCtrlTest, AHiddenRoomReportsNoPresses) {
    SceneCtrl* ctrl = MakeRoom<SceneCtrl>(kVersionRoom);
    EXPECT_EQ(door->layer, engine::LayerMask::NameToLayer("Scene"));
    // Hiding works through layers: the root and the door below it move from "Scene" to "UnUI",
    // where presses no longer find them. Showing the room again brings back both reports of a
    // click.
    ctrl->SetActive(false);
    EXPECT_EQ(door->layer, engine::LayerMask::NameToLayer("UnUI"));
    EXPECT_EQ(root->layer, engine::LayerMask::NameToLayer("UnUI"));
    Click({960.0f, 540.0f}, 0.0f);
    EXPECT_TRUE(touches.empty());
    ctrl->SetActive(true);
    Click({960.0f, 540.0f}, 0.0f);
    EXPECT_EQ(touches.size(), 2u);
}

TEST_F(SceneCtrlTest, APressOverTheInterfaceIsNotARoomPress) {
    MakeRoom<SceneCtrl>(kVersionRoom);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::RectTransform::Of(canvas)->sizeDelta = {1920.0f, 1080.0f};
    GameObject* button = GameObject::Create("Button");
    button->transform()->SetParent(canvas->transform());
    engine::RectTransform::Of(button)->sizeDelta = {100.0f, 100.0f};
    button->transform()->SetPosition({960.0f, 540.0f, 0.0f});
    // The image gives the raycaster something to hit at the click point, in front of the door.
    // Once the button is inactive the canvas is still there, yet the door is reached, so it is the
    // graphic that blocks the press and not the canvas.
    button->AddComponent<engine::Image>();
    Click({960.0f, 540.0f}, 0.0f);
    EXPECT_TRUE(touches.empty());
    button->SetActive(false);
    Click({960.0f, 540.0f}, 0.0f);
    EXPECT_EQ(touches.size(), 2u);
}

TEST_F(SceneCtrlTest, TheNarrowScreenOffsetIsAppliedOnce) {
    SceneCtrl* ctrl = MakeRoom<SceneCtrl>(kVersionRoom);
    room->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
    anim->SetEnabled(false);
    engine::Screen::width = 1440;  // 4:3
    // The offset takes z from 3 to about 0.7778. Init may run again on the same room, and a second
    // subtraction would give about -1.4444, so the value has to hold. Back at 1920 pixels the
    // offset is removed and z returns to 3.
    ctrl->Init(true, "Room01");
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(ctrl->IsNew);
    EXPECT_EQ(ctrl->SceneName, "Room01");
    EXPECT_NEAR(room->transform()->localPosition().z, 3.0f - 2.2222f, 1e-3);
    ctrl->Init(false, "Room01");
    EXPECT_NEAR(room->transform()->localPosition().z, 3.0f - 2.2222f, 1e-3);
    engine::Screen::width = 1920;
    ctrl->Init(false, "Room01");
    EXPECT_NEAR(room->transform()->localPosition().z, 3.0f, 1e-5);
    EXPECT_FLOAT_EQ(room->transform()->localPosition().x, 1.0f);
}

TEST_F(SceneCtrlTest, TaskLayersOfTheSecondTypeJumpToTheirEndWhenCompleted) {
    SceneCtrlNew* ctrl = MakeRoom<SceneCtrlNew>(kTaskRoom, true);
    EXPECT_EQ(ctrl->CtrlType(), 2);
    ctrl->SetOldAnim(1, true);  // the room shows the new version: ignored
    EXPECT_EQ(anim->GetInteger("task01"), 0);
    ctrl->SetNewAnim(-1, true);
    EXPECT_TRUE(ctrl->layerComs.empty());

    ctrl->SetNewAnim(1, true);
    EXPECT_EQ(anim->GetInteger("task01"), 1);
    // The key is the animator's layer index: "task01" is the second layer in the graph, hence 1.
    // The entry waits while the layer enters "build" on the first frame, and is dropped on the
    // second, once the layer has jumped to its end.
    ASSERT_EQ(ctrl->layerComs.count(1), 1u);
    Frames(1);
    EXPECT_EQ(State(1), "build");
    Frames(1);
    EXPECT_GE(anim->GetCurrentAnimatorStateInfo(1).normalizedTime, 1.0f);
    EXPECT_TRUE(ctrl->layerComs.empty());

    engine::LogCapture log;
    ctrl->SetClickAnim(4);
    EXPECT_TRUE(log.Contains("SetClickAnim4"));
    EXPECT_EQ(anim->GetInteger("click"), 4);

    // A layer the animator lacks waits under -1 for ever.
    ctrl->SetNewAnim(7, true);
    EXPECT_EQ(ctrl->layerComs.count(-1), 1u);
}

TEST_F(SceneCtrlTest, PlayEffectPlaysTheTaskGroupsEffects) {
    SceneCtrl* ctrl = MakeRoom<SceneCtrl>(kVersionRoom);
    GameObject* effects = GameObject::Create("Effects");
    GameObject* group = GameObject::Create("task02");
    group->transform()->SetParent(effects->transform(), false);
    auto* effect = group->AddComponent<game::FixupEffect>();
    auto* other = GameObject::Create("task03");
    other->transform()->SetParent(effects->transform(), false);
    auto* idle = other->AddComponent<game::FixupEffect>();
    ctrl->EffectRoot = effects;
    // The number selects a child of EffectRoot by its two-digit name, so 2 plays "task02" and
    // leaves "task03" alone. A number without a group, or a null EffectRoot, does nothing.
    ctrl->PlayEffect(2);
    EXPECT_TRUE(effect->IsRunning());
    EXPECT_FALSE(idle->IsRunning());
    ctrl->PlayEffect(9);  // no such group
    ctrl->EffectRoot = nullptr;
    ctrl->PlayEffect(3);
    EXPECT_FALSE(idle->IsRunning());
}

}  // namespace
