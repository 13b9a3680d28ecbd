/*
 * Drives two cutscene controllers through prefabs built from inline JSON, with animation events
 * firing their methods on a fixed frame step. The step callback is the main probe: it records
 * every step number and the avatar's position, and it hands over the characters at step 10. The
 * first controller is reached through static calls whose run state lives outside any one object,
 * so a run may be asked for before its cutscene exists and has to be cleared after each test. The
 * older one is initialised on its instance and destroys its own object at the end. Checks cover
 * placement, camera stacking, picture holds and what is left once a run is over.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "avatar/GuochangCtrl.h"
#include "core/events/MessageCenter.h"
#include "engine/Camera.h"
#include "engine/CameraStack.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "engine/ObjectBuilder.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "tests/avatar/AvatarFixture.h"

namespace {

using engine::GameObject;
using game::GuochangCtrl;
using game::GuoChangEffectCtrl;

// One 64th of a second is exact in binary, so summed frame times carry no rounding error and
// events fall on whole frames: 0.25 s is frame 16, 0.5 s is frame 32, 1.5 s is frame 96.
constexpr float kDt = 1.0f / 64.0f;

// The Animation is disabled and the camera inactive here so that tests can see what starting a run
// changes. The anchors carry distinct x values (-1, -2, 1, 2), which tells from a position alone
// which anchor was used. Confetti sits one level below NewDress so that the layer change has a
// descendant to reach.
const char* kCutscene = R"({
  "name": "Cut",
  "components": [
    {"type": "GuochangCtrl", "fields": {
      "oldSceneRender": {"ref": "Cut/Quad"},
      "oldDressRoleTran": {"ref": "Cut/OldRole"}, "oldDressPetTran": {"ref": "Cut/OldPet"},
      "newDressRoleTran": {"ref": "Cut/NewRole"}, "newDressPetTran": {"ref": "Cut/NewPet"},
      "newDressTran": {"ref": "Cut/NewDress"}}},
    {"type": "Animation", "enabled": false, "fields": {"clips": [{"name": "cut", "length": 2, "events": [
      {"time": 0.25, "function": "PlaySceneAnim"}, {"time": 0.5, "function": "ShowOldDress"},
      {"time": 0.75, "function": "ShowNewDress"}, {"time": 1, "function": "ShowSceneTransition4"},
      {"time": 1.25, "function": "HideSceneTransition4"}, {"time": 1.5, "function": "OnOver"}]}]}}
  ],
  "children": [
    {"name": "Cam", "active": false, "components": [{"type": "Camera", "fields": {"depth": 3}}]},
    {"name": "Quad", "components": [{"type": "MeshRenderer", "fields": {"materials": [{"name": "Picture"}]}}]},
    {"name": "OldRole", "position": [-1, 0, 5], "rotation": [0, 90, 0]},
    {"name": "OldPet", "position": [-2, 0, 5]},
    {"name": "NewRole", "position": [1, 0, 5]},
    {"name": "NewPet", "position": [2, 0, 5]},
    {"name": "NewDress", "children": [{"name": "Confetti", "components": [{"type": "MeshRenderer"}]}]}
  ]
})";

// RolePoint is not referenced from the component's fields, yet its x of 4 is what the placement
// check expects. The last event, OnClear at 1 s, falls on frame 64.
const char* kOlderCutscene = R"({
  "name": "OldCut",
  "components": [
    {"type": "GuoChangEffectCtrl", "fields": {"CameraTran": {"ref": "OldCut/Cam"}, "oldSceneRender": {"ref": "OldCut/Quad"}}},
    {"type": "Animation", "enabled": false, "fields": {"clips": [{"name": "cut", "length": 1, "events": [
      {"time": 0.25, "function": "PlaySceneAnim"}, {"time": 0.5, "function": "SetShowNewDress"},
      {"time": 0.75, "function": "PlayRoleAnim"}, {"time": 1, "function": "OnClear"}]}]}}
  ],
  "children": [
    {"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Quad", "components": [{"type": "MeshRenderer", "fields": {"materials": [{"name": "Picture"}]}}]},
    {"name": "RolePoint", "position": [4, 0, 1]},
    {"name": "Dress", "components": [{"type": "SkinnedMeshRenderer", "fields": {"materials": [{"name": "Cloth"}]}}]}
  ]
})";

// Gives each test a main camera with its stack and two characters under a parent that is off the
// origin, so local and world coordinates can't be mistaken for one another.
class GuochangTest : public test::AvatarTest {
protected:
    // The camera under test is the tagged one; the tests watch its stack to see overlay cameras
    // join and leave. Home is moved before the characters are made, and they are attached without
    // keeping their world pose.
    void SetUp() override {
        AvatarTest::SetUp();
        GameObject* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        main->AddComponent<engine::Camera>();
        stack = engine::CameraStack::Of(main->GetComponent<engine::Camera>());
        home = GameObject::Create("Home");
        home->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        role = Character("Role", {0.5f, 0.0f, 0.0f});
        pet = Character("Pet", {1.5f, 0.0f, 0.0f});
    }
    // Runs after the base teardown because the static run state outlives a test: a run stored
    // while no controller exists would otherwise start in the next test's cutscene.
    void TearDown() override {
        AvatarTest::TearDown();
        GuochangCtrl::Init(0, {}, false);  // no controller left: forgets a stored run
    }

    // The pose is local: the avatar at 0.5 under Home at 10 stands at world x 10.5. The scale of 2
    // differs from the scale of 1 a character has at an anchor, so both placing and restoring show
    // up in it.
    engine::Transform* Character(const char* name, glm::vec3 local) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(home->transform(), false);
        go->transform()->SetLocalPosition(local);
        go->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
        return go->transform();
    }
    // Goes through a template and a copy, as a prefab would, so the references named in the JSON
    // must end up pointing into the copy rather than the template.
    GameObject* Build(const char* json, const char* source) {
        GameObject* templ = engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(json), source);
        return engine::Instantiate(templ);
    }
    // The step callback: records each step and where the avatar stands then.
    GuochangCtrl::StepCallback Recorder(bool withPet = true) {
        // The lambda captures the fixture, so it must not be called once the test object is gone;
        // clearing the stored run in TearDown guards that.
        return [this, withPet](int step) {
            steps.push_back(step);
            rolePositions.push_back(role->position());
            // The position is recorded before the characters are handed over, so the entry for
            // step 10 shows the avatar still untouched. Answering from inside the callback matters
            // because the same event goes on to place them and send step 11.
            if (step == 10) GuochangCtrl::Instance()->SetPlayer(role, withPet ? pet : nullptr);
        };
    }

    engine::CameraStack* stack = nullptr;
    GameObject* home = nullptr;
    engine::Transform* role = nullptr;
    engine::Transform* pet = nullptr;
    std::vector<int> steps;
    std::vector<glm::vec3> rolePositions;
};

TEST_F(GuochangTest, ARunAskedForEarlyStartsWhenTheCutsceneIsCreated) {
    // With no controller alive the request is only stored: the map id reads back at once, but no
    // step is sent however many frames pass.
    GuochangCtrl::Init(2002, Recorder(), true);
    EXPECT_EQ(GuochangCtrl::Instance(), nullptr);
    EXPECT_EQ(GuochangCtrl::map_id(), 2002);
    Frames(4, kDt);
    EXPECT_TRUE(steps.empty());

    // Instantiating the copy is enough to start the stored run; the checks below run without a
    // single frame in between, so step is still 0.
    GameObject* cut = Build(kCutscene, "Cut.prefab");
    GuochangCtrl* ctrl = GuochangCtrl::Instance();
    ASSERT_EQ(ctrl, cut->GetComponent<GuochangCtrl>());
    EXPECT_EQ(ctrl->oldDressRoleTran->root(), cut->transform());  // the copy's own anchors
    EXPECT_EQ(ctrl->oldSceneRender->gameObject()->transform()->root(), cut->transform());
    EXPECT_TRUE(ctrl->bInit());
    EXPECT_EQ(ctrl->step, 0);
    EXPECT_TRUE(ctrl->texName().empty());  // test mode: no picture
    ASSERT_NE(ctrl->mat(), nullptr);
    EXPECT_EQ(ctrl->mat()->GetTexture("_BaseMap"), nullptr);
    EXPECT_TRUE(cut->GetComponent<engine::Animation>()->enabled());
    // Its camera, inactive as it is, joins the main stack as an overlay.
    ASSERT_EQ(stack->cameras.size(), 1u);
    EXPECT_EQ(stack->cameras[0]->gameObject()->name, "Cam");
    EXPECT_EQ(stack->cameras[0]->GetComponent<engine::UniversalAdditionalCameraData>()->renderType,
              engine::UniversalAdditionalCameraData::CameraRenderType::Overlay);
    // The layer has to reach objects below newDressTran, not just that object itself.
    EXPECT_EQ(cut->transform()->Find("NewDress/Confetti")->gameObject()->layer,
              engine::LayerMask::NameToLayer("guochang"));
}

TEST_F(GuochangTest, TheStepsPlaceTheCharactersAndTheEndPutsThemBackWhereTheyStood) {
    GameObject* cut = Build(kCutscene, "Cut.prefab");
    engine::LogCapture log;
    // The controller already exists here, so Init starts the run at once. The last argument false
    // turns test mode off, which is why a picture is loaded and held, under a path containing the
    // map id.
    GuochangCtrl::Init(1001, Recorder(), false);
    GuochangCtrl* ctrl = GuochangCtrl::Instance();
    EXPECT_EQ(ctrl->texName(), "SceneTextures/1001/oldScene");
    EXPECT_NE(ctrl->mat()->GetTexture("_BaseMap"), nullptr);
    EXPECT_GT(Holds("SceneTextures/1001/oldScene"), 0);

    Frames(40, kDt);  // 0.625 s: both old-outfit steps have been sent
    ASSERT_EQ(steps, (std::vector<int>{1, 10, 11}));
    EXPECT_NEAR(rolePositions[1].x, 10.5f, 1e-5);  // not yet moved at 10
    EXPECT_NEAR(rolePositions[2].x, -1.0f, 1e-5);  // at the anchor at 11
    EXPECT_NEAR(role->position().z, 5.0f, 1e-5);
    EXPECT_NEAR(role->localEulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(role->localScale(), glm::vec3(1.0f));
    // Placement works in world space and keeps the parent: at world x -1 under Home at 10, the
    // local x is -11.
    EXPECT_EQ(role->parent(), home->transform());
    EXPECT_NEAR(pet->position().x, -2.0f, 1e-5);

    // 120 frames in total make 1.875 s, well past OnOver at frame 96.
    Frames(80, kDt);
    // PlaySceneAnim sends 1, each of the next two events sends a pair (10 and 11, then 20 and 21),
    // the transition's show and hide send 30 and 31, and OnOver sends 100.
    EXPECT_EQ(steps, (std::vector<int>{1, 10, 11, 20, 21, 30, 31, 100}));
    // Index 4 is step 21, the second of the new-outfit pair, sent once the avatar has been moved.
    EXPECT_NEAR(rolePositions[4].x, 1.0f, 1e-5);  // the new-outfit anchor
    // Back where they stood before the cutscene, not at the old-outfit anchors.
    EXPECT_EQ(role->localPosition(), glm::vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(role->localScale(), glm::vec3(2.0f));
    EXPECT_NEAR(role->localEulerAngles().y, 0.0f, 1e-3);
    EXPECT_EQ(pet->localPosition(), glm::vec3(1.5f, 0.0f, 0.0f));
    for (const char* line : {"PlaySceneAnim", "ShowOldDress", "ShowNewDress", "OnOver"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // The run is cleared: callback, map, cameras and picture.
    EXPECT_FALSE(ctrl->bInit());
    EXPECT_FALSE(GuochangCtrl::HasStepCallback());
    EXPECT_EQ(GuochangCtrl::map_id(), 0);
    EXPECT_TRUE(stack->cameras.empty());
    EXPECT_TRUE(ctrl->texName().empty());
    EXPECT_EQ(Holds("SceneTextures/1001/oldScene"), 0);

    // A second end sends nothing and still logs.
    log.Clear();
    // The callback was dropped by the first end, so the count stays at 8.
    ctrl->OnOver();
    EXPECT_EQ(steps.size(), 8u);
    EXPECT_TRUE(log.Contains("OnOver"));
    (void)cut;
}

TEST_F(GuochangTest, WithoutAPetOnlyTheAvatarMovesAndWithoutACallbackNothingMoves) {
    Build(kCutscene, "Cut.prefab");
    // Recorder(false) passes a null pet, which must be accepted while the avatar is still placed
    // and restored.
    GuochangCtrl::Init(1001, Recorder(false), true);
    Frames(40, kDt);
    EXPECT_NEAR(role->position().x, -1.0f, 1e-5);
    EXPECT_EQ(pet->localPosition(), glm::vec3(1.5f, 0.0f, 0.0f));
    Frames(80, kDt);
    EXPECT_EQ(role->localPosition(), glm::vec3(0.5f, 0.0f, 0.0f));

    // No callback: the events only log.
    GuochangCtrl* ctrl = GuochangCtrl::Instance();
    // The run is over, so its callback is gone. Even with both characters set again, ShowOldDress
    // must leave them where they stand.
    ctrl->SetPlayer(role, pet);
    engine::LogCapture log;
    ctrl->ShowOldDress();
    EXPECT_TRUE(log.Contains("ShowOldDress"));
    EXPECT_EQ(role->localPosition(), glm::vec3(0.5f, 0.0f, 0.0f));
}

TEST_F(GuochangTest, DestroyingTheCutsceneClearsItsRun) {
    GameObject* cut = Build(kCutscene, "Cut.prefab");
    GuochangCtrl::Init(1001, Recorder(), false);
    ASSERT_EQ(stack->cameras.size(), 1u);
    // Destroyed in the middle of a run and checked without a frame, so the clean-up has to happen
    // within the destruction itself.
    engine::DestroyImmediate(cut);
    EXPECT_EQ(GuochangCtrl::Instance(), nullptr);
    EXPECT_FALSE(GuochangCtrl::HasStepCallback());
    EXPECT_TRUE(stack->cameras.empty());
    EXPECT_EQ(Holds("SceneTextures/1001/oldScene"), 0);
}

TEST_F(GuochangTest, TheTransitionsEventDispatchesItsEndWithAnEmptyPayload) {
    GameObject* templ = engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(R"({
      "name": "Transition", "components": [
        {"type": "Animation", "fields": {"clips": [{"name": "show", "length": 0.5, "events": [{"time": 0.5, "function": "OnShowComplete"}]}]}},
        {"type": "SceneTransition"}]})"),
                                                             "Transition.prefab");
    int heard = 0;
    // 99 stands for "no payload": the listener writes it again when args is null, so a final 0
    // proves that an args list was present and empty.
    std::size_t payload = 99;
    const game::MsgListener listener([&](game::BaseMsg& msg) {
        ++heard;
        payload = msg.args ? msg.args->size() : 99;
    });
    game::MessageCenter::Add("TransitionAnimOver", listener);
    engine::Instantiate(templ);
    // 31 frames make about 0.484 s, just short of the event at 0.5 s; frame 32 reaches it.
    Frames(31, kDt);
    EXPECT_EQ(heard, 0);
    Frames(1, kDt);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(payload, 0u);
    // The listener captures locals of this test by reference, so it has to be removed before they
    // go out of scope.
    game::MessageCenter::Remove("TransitionAnimOver", listener);
}

TEST_F(GuochangTest, TheOlderCutsceneSendsItsStepsAndRemovesItself) {
    GameObject* cut = Build(kOlderCutscene, "OldCut.prefab");
    auto* ctrl = cut->GetComponent<GuoChangEffectCtrl>();
    std::vector<int> sent;
    ctrl->Init(1001, [&](int step) { sent.push_back(step); });
    EXPECT_EQ(ctrl->step, 0);
    EXPECT_EQ(ctrl->texName(), "SceneTextures/1001/oldScene");
    EXPECT_EQ(stack->cameras.size(), 1u);
    ctrl->SetPlayerPosition(role);
    EXPECT_NEAR(role->position().x, 4.0f, 1e-5);
    // A null avatar must be tolerated.
    ctrl->SetPlayerPosition(nullptr);

    // Both handles turn false once their object is destroyed, which lets the end of the test look
    // at them without touching freed objects.
    const engine::Ref<GameObject> held(cut);
    // Reading material() gives the renderer its own copy, and the cutscene is expected to destroy
    // that copy along with itself.
    const engine::Ref<engine::Material> copy(
        cut->transform()->Find("Dress")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()->material());
    ASSERT_TRUE(copy);
    ctrl->StartAnim();
    // 70 frames make about 1.09 s, so OnClear at frame 64 has fired and a few frames remain for
    // the removal to finish.
    Frames(70, kDt);
    EXPECT_EQ(sent, (std::vector<int>{1, 5, 6, 100}));
    EXPECT_FALSE(held);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(stack->cameras.empty());
    EXPECT_EQ(Holds("SceneTextures/1001/oldScene"), 0);
}

}  // namespace
