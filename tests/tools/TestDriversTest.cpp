/*
 * Runs the small scene drivers used for trying things by hand: a moving loader, an animation
 * drop-down, a touch logger and the cutscene driver. Tests advance real frames, queue button
 * presses or touches and then read transforms, recorded draw calls or the log. The cutscene test
 * is the longest: it builds a stage from JSON, lets the driver store a run, and only then creates
 * the shipped cutscene that picks the run up. Its checks follow the cutscene's timeline, so the
 * frame counts depend on one another.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "avatar/AvatarComponents.h"
#include "avatar/GuochangCtrl.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EngineComponents.h"
#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ObjectBuilder.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/GuochangTest.h"
#include "tools/LoadTest.h"
#include "tools/RoleAnimTest.h"
#include "tools/TestClick.h"
#include "tools/TestEnum.h"
#include "tools/ToolComponents.h"

namespace {

using engine::GUI;

class TestDriversTest : public test::EngineTest {
protected:
    void TearDown() override {
        // Touches and mouse state are held statically by Input and would otherwise reach the next
        // test.
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    engine::LogCapture log_;
};

TEST_F(TestDriversTest, LoadTestMovesAndTurnsOverTenSecondsAndDrawsItsButton) {
    auto* go = engine::GameObject::Create("Loader");
    go->AddComponent<game::LoadTest>();
    Frames(1);
    ASSERT_EQ(GUI::Calls().size(), 1u);
    EXPECT_EQ(GUI::Calls()[0].text, "Load Button");
    EXPECT_EQ(GUI::Calls()[0].rect, (engine::Rect{60.0f, 370.0f, 140.0f, 40.0f}));
    GUI::PressButton("Load Button");
    Frames(300);  // 5 s: half way
    // The bounds are wide on purpose: the object must be well under way but not there yet, without
    // fixing the exact easing curve.
    const glm::vec3 half = go->transform()->localPosition();
    EXPECT_GT(half.x, 0.5f);
    EXPECT_LT(half.x, 2.0f);
    // 630 frames after the first make 10.5 s, so the ten-second movement is over and the end
    // values can be compared closely.
    Frames(330);
    EXPECT_NEAR(go->transform()->localPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 50.0f, 1e-3f);
    game::TestEnum().Test(engine::TouchPhase::Began);  // does nothing
}

TEST_F(TestDriversTest, RoleAnimTestListsTheAnimationsAndLaysOutItsDropDown) {
    auto* driver = engine::GameObject::Create("Role")->AddComponent<game::RoleAnimTest>();
    Frames(1);
    ASSERT_EQ(driver->dropItems.size(), 17u);
    // Values start at 1 and the list at 0, so entry i has the value i + 1.
    EXPECT_EQ(driver->dropItems[0].value, 1);
    EXPECT_EQ(driver->dropItems[0].name, "leisure01");
    EXPECT_EQ(driver->dropItems[16].value, 17);
    EXPECT_EQ(driver->dropItems[16].name, "jewelry");
    ASSERT_EQ(GUI::Calls().size(), 1u);
    EXPECT_EQ(GUI::Calls()[0].rect, (engine::Rect{200.0f, 20.0f, 100.0f, 60.0f}));

    GUI::PressButton("动画下拉框");
    Frames(1);
    EXPECT_TRUE(driver->showList);
    // The press opened the list in the frame before; this frame is the first sure to draw it: the
    // main button plus 17 entries make 18 calls.
    Frames(1);
    const auto& calls = GUI::Calls();
    ASSERT_EQ(calls.size(), 18u);
    EXPECT_EQ(calls[1].text, "leisure01");
    // Entries 1 to 10 go down below the button at y = 20 + 60 * i, so entry 10 is at 620. From
    // entry 11 on they run to the right along the top at x = 200 + 100 * (i - 10): 300 for entry
    // 11 and 900 for entry 17.
    EXPECT_EQ(calls[1].rect, (engine::Rect{200.0f, 80.0f, 100.0f, 60.0f}));
    EXPECT_EQ(calls[10].text, "shoes");
    EXPECT_EQ(calls[10].rect, (engine::Rect{200.0f, 620.0f, 100.0f, 60.0f}));
    EXPECT_EQ(calls[11].text, "satchel");
    EXPECT_EQ(calls[11].rect, (engine::Rect{300.0f, 20.0f, 100.0f, 60.0f}));
    EXPECT_EQ(calls[17].rect, (engine::Rect{900.0f, 20.0f, 100.0f, 60.0f}));

    GUI::PressButton("hat");  // entries do nothing
    GUI::PressButton("动画下拉框");
    Frames(1);
    EXPECT_FALSE(driver->showList);
}

TEST_F(TestDriversTest, TestClickLogsTheFirstInterfaceObjectUnderTheFirstTouch) {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // The logger finds interface objects, so the canvas needs a raycaster and the button an image
    // that can be hit.
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::RectTransform::Of(canvas)->sizeDelta = {1080.0f, 1920.0f};
    auto* button = engine::GameObject::Create("PlayButton");
    button->transform()->SetParent(canvas->transform());
    engine::RectTransform::Of(button)->sizeDelta = {100.0f, 100.0f};
    button->transform()->SetPosition({200.0f, 200.0f, 0.0f});
    button->AddComponent<engine::Image>();
    auto* cam = engine::GameObject::Create("Cam");
    cam->AddComponent<engine::Camera>();
    auto* click = cam->AddComponent<game::TestClick>();
    EXPECT_NE(click->camera(), nullptr);

    engine::Touch touch;
    // The touch lies exactly at the button's position, set to (200, 200) above.
    touch.position = {200.0f, 200.0f};
    touch.phase = engine::TouchPhase::Began;
    engine::Input::AddTouch(touch);
    Frames(1);
    EXPECT_TRUE(log_.Contains("click obj PlayButton"));

    // Empties the log so that the final check covers just the moved touch and the mouse press.
    log_.Clear();
    touch.phase = engine::TouchPhase::Moved;
    engine::Input::AddTouch(touch);
    Frames(1);
    engine::Input::SetMousePosition({200.0f, 200.0f});
    engine::Input::SetMouseButton(0, true);  // a mouse press looks at (0, 0): nothing there
    Frames(1);
    EXPECT_FALSE(log_.Contains("click obj"));
}

// The avatar and the pet of the cutscene's test scene: each an animator
// with its idle state and the cutscene's own.
const char* kCutsceneStage = R"({
  "name": "Stage",
  "components": [{"type": "GuochangTest", "fields": {"role": {"ref": "Stage/Role"}, "pet": {"ref": "Stage/Pet"}}}],
  "children": [
    {"name": "Role", "position": [5, 0, 0], "components": [{"type": "Animator", "fields": {"defaultState": "idle01",
      "states": [{"name": "idle01", "length": 2, "loop": true}, {"name": "guochang_new", "length": 4}]}}]},
    {"name": "Pet", "position": [6, 0, 0], "components": [{"type": "Animator", "fields": {"defaultState": "idle",
      "states": [{"name": "idle", "length": 2, "loop": true}, {"name": "guochang_new", "length": 4}]}}]}
  ]
})";

// The driver with the shipped cutscene: both characters hidden and a test run
// of map 2002 asked for before the cutscene exists; shown and placed at the
// old-outfit step, the cutscene state from its start at the new-outfit step,
// idle states at the end.
TEST_F(TestDriversTest, GuochangTestRunsTheShippedCutsceneWithItsCharacters) {
    // The builder creates components from the type names in the JSON, so all three sets have to be
    // registered before the first build.
    engine::RegisterEngineComponents();
    game::RegisterAvatarComponents();
    game::RegisterToolComponents();
    engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>()->gameObject()->SetTag("MainCamera");
    // Goes through a template and an instantiation, as a prefab would, instead of creating the
    // objects directly.
    const auto build = [](const std::string& json, const char* source) {
        return engine::Instantiate(engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(json), source));
    };
    engine::GameObject* stage = build(kCutsceneStage, "Stage.prefab");
    engine::Transform* role = stage->transform()->Find("Role");
    engine::Transform* pet = stage->transform()->Find("Pet");
    const auto state = [](engine::Transform* t) {
        return t->gameObject()->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0);
    };
    // 1/64 is exact in binary, so adding up frames brings no rounding error near the shot times.
    constexpr float kDt = 1.0f / 64.0f;
    Frames(1, kDt);
    EXPECT_FALSE(role->gameObject()->activeSelf());
    EXPECT_FALSE(pet->gameObject()->activeSelf());
    // The run is held in static state, which is why it can be asked for before any cutscene object
    // exists.
    EXPECT_EQ(game::GuochangCtrl::map_id(), 2002);
    EXPECT_TRUE(game::GuochangCtrl::bTest());
    ASSERT_TRUE(game::GuochangCtrl::HasStepCallback());

    // This is the shipped content file, not a test copy; changing its shot times or anchor names
    // means changing the checks below.
    engine::GameObject* cut =
        build(test::ReadFile(test::ContentDir() / "Resources/Guochang/Guochang.prefab"), "Guochang.prefab");
    game::GuochangCtrl* ctrl = game::GuochangCtrl::Instance();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(ctrl->bInit());
    EXPECT_TRUE(ctrl->texName().empty());  // test mode: no picture
    Frames(40, kDt);                       // past the old-outfit shot (0.5 s)
    EXPECT_TRUE(role->gameObject()->activeSelf());
    EXPECT_TRUE(pet->gameObject()->activeSelf());
    EXPECT_EQ(ctrl->player.Get(), role);
    EXPECT_EQ(ctrl->pet.Get(), pet);
    // The avatar started at x = 5, so matching the anchor shows that the step callback has moved
    // it.
    const glm::vec3 anchor = cut->transform()->Find("OldRole")->position();
    EXPECT_NEAR(role->position().x, anchor.x, 1e-4f);
    EXPECT_EQ(state(role).name, "idle01");

    // 84 frames are 1.3125 s, about 0.11 s after the shot. In a state 4 s long that is 0.028 of
    // its length, below the limit of 0.05 used to show that it was restarted.
    Frames(44, kDt);  // past the new-outfit shot (1.2 s)
    EXPECT_EQ(state(role).name, "guochang_new");
    EXPECT_EQ(state(pet).name, "guochang_new");
    EXPECT_LT(state(role).normalizedTime, 0.05f);  // from its start

    // 204 frames are 3.19 s, just past the end. The two characters have differently named idle
    // states, so each is checked for its own.
    Frames(120, kDt);  // past the end (3 s)
    EXPECT_EQ(state(role).name, "idle01");
    EXPECT_EQ(state(pet).name, "idle");
    EXPECT_FALSE(ctrl->bInit());
    EXPECT_FALSE(game::GuochangCtrl::HasStepCallback());
    engine::DestroyImmediate(cut);
    // The stored run is static and outlives the destroyed cutscene, so it is cleared by hand for
    // later tests.
    game::GuochangCtrl::Init(0, {}, false);  // forgets the stored run
}

}  // namespace
