/*
 * Checks the board camera's manager on a small rig: a parent object that framing moves, a camera
 * child whose size and post-processing flag change, and an animator with the shake states. The
 * tests call the manager directly and read the results from the camera, its parent and the
 * animator. Only the prop shake needs frames to run, since it changes the size over time.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>
#include "core/config/GameConfig.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "match/board/CameraManager.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

class CameraManagerTest : public test::EngineTest {
protected:
    engine::Camera* camera = nullptr;
    engine::UniversalAdditionalCameraData* data = nullptr;
    game::CameraManager* manager = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* rig = engine::GameObject::Create("BoardRig");
        engine::GameObject* cam = engine::GameObject::Create("BoardCamera");
        cam->transform()->SetParent(rig->transform(), false);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        data = cam->AddComponent<engine::UniversalAdditionalCameraData>();
        engine::GameObject* go = engine::GameObject::Create("CameraManager");
        // The object stays inactive while it is put together, so that the camera and the animator
        // are in place before the manager wakes at SetActive(true).
        go->SetActive(false);
        manager = go->AddComponent<game::CameraManager>();
        manager->boardCamera = camera;
        go->AddComponent<engine::Animator>()->SetController(engine::AnimatorController::Parse(
            nlohmann::json::parse(R"({"states": [{"name": "Idle"}, {"name": "ViolentShaking", "length": 0.5},
                                                 {"name": "SlightSwaying", "length": 0.5}]})"),
            "shakes"));
        go->SetActive(true);
    }
};

TEST_F(CameraManagerTest, PostProcessingFollowsTheCountOfRequests) {
    // The count runs 1, 2, 1 and the flag stays on; at 0 it goes off. One more release takes the
    // count to -1, since it isn't held at zero, and the next request only brings it back to 0 yet
    // still switches the flag on.
    manager->SetPostProcessing(true);
    manager->SetPostProcessing(true);
    manager->SetPostProcessing(false);
    EXPECT_TRUE(data->renderPostProcessing);
    manager->SetPostProcessing(false);
    EXPECT_FALSE(data->renderPostProcessing);
    manager->SetPostProcessing(false);
    EXPECT_EQ(manager->onCount, -1);
    manager->SetPostProcessing(true);
    EXPECT_TRUE(data->renderPostProcessing) << "on switches it on whatever the count";
    manager->ResetCamera();
    EXPECT_EQ(manager->onCount, 0);
    EXPECT_FALSE(data->renderPostProcessing);
}

TEST_F(CameraManagerTest, FramingDependsOnWidthAndScreenRatio) {
    // The screen ratio reaches the manager through this component, not as an argument of
    // SetCameraSize.
    auto* config = engine::GameObject::Create("Config")->AddComponent<game::GameConfig>();
    struct Case {
        int columns;
        float ratio;
        float size;
    };
    // Only eleven columns together with the 1.33 ratio need the larger size 5.5; changing either
    // one gives 5.0.
    for (const Case& c : {Case{11, 1.33f, 5.5f}, Case{11, 1.78f, 5.0f}, Case{10, 1.33f, 5.0f}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, ratio " + std::to_string(c.ratio));
        config->screenRadio = c.ratio;
        test::TextBoard board({std::string(static_cast<std::size_t>(c.columns), '.'),
                               std::string(static_cast<std::size_t>(c.columns), '.')});
        manager->SetCameraSize(*board.field, 0.13f, 0.12f);
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
        // Half the board's width, less 1% of the camera's half width and half a cell. For 11
        // columns at size 5 that is 5.0 - 0.05 * aspect.
        const float expectedX = c.columns * 0.5f - 0.01f * (c.size * camera->aspect()) - 0.5f;
        // The position is checked on the rig, because framing moves the parent and not the camera
        // itself.
        EXPECT_NEAR(camera->transform()->parent()->position().x, expectedX, 1e-4f);
        EXPECT_NEAR(camera->transform()->parent()->position().y, -1.0f + 1.0f - 0.6f, 1e-4f);
    }
}

TEST_F(CameraManagerTest, ShakesPlayTheirStatesAndThePropShakeRestoresTheSize) {
    manager->PlayShakeAnim(true);
    EXPECT_EQ(manager->anim->GetCurrentAnimatorStateInfo(0).name, "ViolentShaking");
    manager->PlayShakeAnim(false);
    EXPECT_EQ(manager->anim->GetCurrentAnimatorStateInfo(0).name, "SlightSwaying");
    // Sets a known starting size, which the prop shake must widen by 0.35 within a frame and
    // restore exactly at its end.
    camera->orthographicSize = 5.0f;
    manager->PlayPropShake();
    Frames(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.35f);
    Frames(20);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
}

}  // namespace
