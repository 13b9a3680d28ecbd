/*
 * Checks how scene cameras get their render textures and join the main camera's stack, and how a
 * fitted quad, a blur effect, a sprite-sheet colour picker and a two-stage effect behave over
 * simulated frames. The base fixture overwrites global device and screen values, on which the
 * expected sizes depend, and puts them back afterwards. Components that need their fields during
 * setup are added to an inactive object, filled in, and then activated, since activation is what
 * starts their setup. Counts of temporary textures, recorded blits and captured log lines serve as
 * evidence where no return value exists.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "avatar/ChangeEffectColor.h"
#include "avatar/ImageEffect_GaussianBlur.h"
#include "avatar/QuadAspect.h"
#include "avatar/SceneCamera.h"
#include "avatar/SceneCameraMgr.h"
#include "avatar/fx_shuajiemao.h"
#include "core/config/SystemInfoMgr.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/CameraStack.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/RawImage.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Shader.h"
#include "engine/Transform.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "engine/Volume.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::RenderTexture;
using engine::SystemInfo;
using game::SystemInfoMgr;
using CameraData = engine::UniversalAdditionalCameraData;

struct DeviceFacts {
    int cores;
    int graphicsMb;
    int systemMb;
};
// kLow has the most memory but only 4 cores, so the core count alone must pull it down. kMid and
// kHigh differ only in system memory, 3000 against 6000, which therefore has to separate those two
// tiers.
constexpr DeviceFacts kLow{4, 8000, 8000};
constexpr DeviceFacts kMid{8, 4096, 3000};
constexpr DeviceFacts kHigh{8, 4096, 6000};

class SceneCameraTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // The globals must be saved before Device(kHigh) overwrites them, or TearDown would
        // restore the test values.
        saved = {SystemInfo::processorCount, SystemInfo::graphicsMemorySize, SystemInfo::systemMemorySize};
        savedVendor = SystemInfo::graphicsDeviceVendorID;
        savedScreen[0] = engine::Screen::width;
        savedScreen[1] = engine::Screen::height;
        // Fixed at 0 so that the vendor of the machine running the tests cannot influence a
        // result.
        SystemInfo::graphicsDeviceVendorID = 0;
        Device(kHigh);
        // 1920 by 1080 is the full texture size expected for kHigh, and its 16:9 ratio goes into
        // the expected width of the quad.
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
    }
    void TearDown() override {
        Device(saved);
        SystemInfo::graphicsDeviceVendorID = savedVendor;
        engine::Screen::width = savedScreen[0];
        engine::Screen::height = savedScreen[1];
        // Drops the shared instance so that nothing it holds from this test's device values
        // carries over into the next test.
        SystemInfoMgr::ResetInstance();
        test::EngineTest::TearDown();
    }
    static void Device(const DeviceFacts& facts) {
        SystemInfo::processorCount = facts.cores;
        SystemInfo::graphicsMemorySize = facts.graphicsMb;
        SystemInfo::systemMemorySize = facts.systemMb;
    }
    static Camera* NewCamera(const char* name, float depth = 0.0f) {
        auto* camera = GameObject::Create(name)->AddComponent<Camera>();
        camera->depth = depth;
        return camera;
    }
    static Camera* MainCamera() {
        // Depth -10 lies below the 0 to 2 used for the other cameras, and the tag marks this one
        // as the main camera. Create it before a manager is activated, because the stack is filled
        // during activation.
        Camera* main = NewCamera("Main", -10.0f);
        main->gameObject()->SetTag("MainCamera");
        return main;
    }
    // Copies the stack into plain pointers in its own order, so a comparison checks the sequence
    // as well as the members.
    static std::vector<Camera*> Stack(Camera* main) {
        std::vector<Camera*> out;
        for (const auto& c : engine::CameraStack::Of(main)->cameras) out.push_back(c.Get());
        return out;
    }

    DeviceFacts saved{};
    int savedVendor = 0;
    int savedScreen[2]{};
    engine::LogCapture log;
};

TEST_F(SceneCameraTest, TheDeviceTierSizesTheTexture) {
    struct Case {
        DeviceFacts facts;
        int width, height;
    };
    // The reduced sizes equal 0.52 and 0.62 of the screen with the fraction dropped: 0.62 * 1080 =
    // 669.6 gives 669, and 0.52 * 1920 = 998.4 gives 998.
    const Case cases[] = {{kLow, 998, 561}, {kMid, 1190, 669}, {kHigh, 1920, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The SystemInfoMgr instance is not reset between cases, so the size has to follow the
        // current device values even after an earlier case has used them.
        Device(c.facts);
        Camera* camera = NewCamera("Scene");
        auto* script = camera->gameObject()->AddComponent<game::SceneCamera>();
        EXPECT_EQ(script->texture_width, c.width);
        EXPECT_EQ(script->texture_height, c.height);
        const RenderTexture* texture = camera->targetTexture.Get();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(texture->height(), c.height);
        EXPECT_EQ(texture->depth, 24);
        EXPECT_EQ(texture->antiAliasing, 2);
        EXPECT_EQ(texture->filterMode, engine::FilterMode::Bilinear);
        EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
        EXPECT_EQ(camera->pixelRect(),
                  (engine::Rect{0.0f, 0.0f, static_cast<float>(c.width), static_cast<float>(c.height)}));
        EXPECT_EQ(RenderTexture::TemporaryInUse(), 1);

        // Only the script is destroyed; the camera stays alive so that its target can still be
        // inspected.
        engine::DestroyImmediate(script);
        EXPECT_EQ(RenderTexture::TemporaryInUse(), 0) << "the texture goes back to the pool";
        EXPECT_FALSE(camera->targetTexture) << "and the camera no longer draws into it";
        engine::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(SceneCameraTest, ACameraWithATextureKeepsItAndTheImageShowsIt) {
    RenderTexture own(640, 360, 16);
    Camera* camera = NewCamera("Scene");
    // The target is set before the script is added, so the script finds one in place and takes no
    // temporary texture from the pool.
    camera->targetTexture = &own;
    auto* image = GameObject::Create("Image")->AddComponent<engine::RawImage>();
    GameObject* go = camera->gameObject();
    // Keeps setup from running until the image has been assigned.
    go->SetActive(false);
    auto* script = go->AddComponent<game::SceneCamera>();
    script->image = image;
    go->SetActive(true);
    EXPECT_EQ(camera->targetTexture.Get(), &own);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
    EXPECT_EQ(script->texture_width, 1920) << "the size is still worked out";
    EXPECT_EQ(image->texture.Get(), nullptr);
    Frames(1);
    EXPECT_EQ(image->texture.Get(), &own) << "the first frame shows the texture";
    engine::DestroyImmediate(script);
    EXPECT_EQ(camera->targetTexture.Get(), &own) << "a texture it did not take stays the camera's";
}

class SceneCameraMgrTest : public SceneCameraTest {
protected:
    Camera* main = nullptr;
    Camera* bg = nullptr;
    Camera* scene = nullptr;
    Camera* player = nullptr;
    engine::RawImage* renderImage = nullptr;
    engine::RawImage* bgImage = nullptr;

    // Creates the cameras in the order background, scene, player but gives them depths 0, 2 and 1,
    // so a stack in creation order can be told from one sorted by depth. The type passed in is 2
    // for rendering into a texture and 1 for stacking. Activation comes last because the manager
    // does its setup there and needs the fields filled in by then.
    game::SceneCameraMgr* Make(int renderType) {
        main = MainCamera();
        bg = NewCamera("Bg", 0.0f);
        scene = NewCamera("Scene", 2.0f);
        player = NewCamera("Player", 1.0f);
        renderImage = GameObject::Create("RenderImage")->AddComponent<engine::RawImage>();
        bgImage = GameObject::Create("BgImage")->AddComponent<engine::RawImage>();
        GameObject* go = GameObject::Create("SceneRoot");
        go->SetActive(false);
        auto* mgr = go->AddComponent<game::SceneCameraMgr>();
        mgr->bgCamera = bg;
        mgr->sceneCamera = scene;
        mgr->playerCamera = player;
        mgr->renderImage = renderImage;
        mgr->bgImage = bgImage;
        mgr->renderType = renderType;
        go->SetActive(true);
        return mgr;
    }
};

TEST_F(SceneCameraMgrTest, TextureModeRendersTheSceneIntoTheImageAndStacksOnlyTheBackground) {
    game::SceneCameraMgr* mgr = Make(2);
    EXPECT_EQ(game::SceneCameraMgr::Instance(), mgr);
    EXPECT_EQ(Stack(main), std::vector<Camera*>{bg});
    EXPECT_EQ(bg->GetComponent<CameraData>()->renderType, CameraData::CameraRenderType::Overlay);
    EXPECT_EQ(scene->GetComponent<CameraData>()->renderType, CameraData::CameraRenderType::Base);
    ASSERT_NE(mgr->sceneCameraScript.Get(), nullptr);
    EXPECT_EQ(mgr->sceneCameraScript->gameObject(), scene->gameObject());
    ASSERT_TRUE(scene->targetTexture);
    // No frame has run yet: in this mode the image must hold the texture as soon as the manager is
    // active.
    EXPECT_EQ(renderImage->texture.Get(), scene->targetTexture.Get());
    EXPECT_TRUE(renderImage->enabled());
    EXPECT_FALSE(player->enabled());

    engine::DestroyImmediate(mgr->gameObject());
    EXPECT_TRUE(Stack(main).empty()) << "only the background camera was there to leave";
}

TEST_F(SceneCameraMgrTest, StackModeStacksAllThreeByDepthAndTakesThemOutAgain) {
    game::SceneCameraMgr* mgr = Make(1);
    EXPECT_FALSE(renderImage->enabled());
    // By depth this is 0, 1, 2, which puts the player before the scene although it was created
    // after it.
    EXPECT_EQ(Stack(main), (std::vector<Camera*>{bg, player, scene}));
    for (Camera* c : {bg, player, scene})
        EXPECT_EQ(c->GetComponent<CameraData>()->renderType, CameraData::CameraRenderType::Overlay);
    EXPECT_TRUE(player->enabled());
    EXPECT_FALSE(scene->targetTexture);
    EXPECT_FALSE(mgr->sceneCameraScript);

    engine::DestroyImmediate(mgr->gameObject());
    EXPECT_TRUE(Stack(main).empty());
}

TEST_F(SceneCameraMgrTest, PostProcessingGoesToTheImagesInTextureModeAndToTheDepthOfFieldOtherwise) {
    auto* size = new engine::Material();
    auto* bgSize = new engine::Material();
    game::SceneCameraMgr* mgr = Make(2);
    // The materials are attached after the manager's setup, so it has to look them up when
    // post-processing is requested.
    renderImage->material = size;
    bgImage->material = bgSize;
    mgr->SetCameraPostProcessing(true, 3.0f, true);
    // The value passed in is 3, and the images receive 10 more than that. Switching off writes 0,
    // not 10.
    EXPECT_EQ(size->GetFloat("_Size"), 13.0f);
    EXPECT_EQ(bgSize->GetFloat("_Size"), 13.0f);
    mgr->SetCameraPostProcessing(false, 3.0f, true);
    EXPECT_EQ(size->GetFloat("_Size"), 0.0f);

    GameObject* volumeObject = GameObject::Create("Volume");
    volumeObject->SetTag("GlobalVolume");
    auto* volume = volumeObject->AddComponent<engine::Volume>();
    volume->profile = std::make_shared<engine::VolumeProfile>();
    volume->profile->depthOfField.emplace();
    // Changing the type on the live manager is enough to send the next call to the volume. There
    // the distance arrives unchanged, 4.5 and not 14.5.
    mgr->renderType = 1;
    mgr->SetCameraPostProcessing(true, 4.5f, false);
    const engine::DepthOfField& dof = *volume->profile->depthOfField;
    EXPECT_TRUE(dof.active);
    EXPECT_EQ(dof.focusDistance, 4.5f);
    EXPECT_EQ(dof.mode, engine::DepthOfField::Mode::Bokeh);
    engine::Destroy(size);
    engine::Destroy(bgSize);
}

TEST_F(SceneCameraMgrTest, AMissingSceneCameraIsReportedAndTheRestStillSetUp) {
    main = MainCamera();
    bg = NewCamera("Bg");
    GameObject* go = GameObject::Create("SceneRoot");
    go->SetActive(false);
    // The player camera and both images stay null as well, so setup has to get past those too and
    // still stack the background.
    auto* mgr = go->AddComponent<game::SceneCameraMgr>();
    mgr->bgCamera = bg;
    go->SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "SceneCameraMgr: no scene camera"));
    EXPECT_EQ(Stack(main), std::vector<Camera*>{bg});
}

TEST_F(SceneCameraTest, TheQuadFillsTheViewInFrontOfTheCamera) {
    struct Case {
        float yaw;
        glm::vec3 forward;
    };
    // The second case turns the camera to look along +X. A quad placed along world Z, or one that
    // ignored the rotation, would pass the first case and fail this one.
    const Case cases[] = {{0.0f, {0.0f, 0.0f, 1.0f}}, {90.0f, {1.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        Camera* camera = NewCamera("Cam");
        camera->fieldOfView = 60.0f;
        camera->nearClipPlane = 0.3f;
        camera->farClipPlane = 500.0f;
        camera->transform()->SetPosition({1.0f, 2.0f, 3.0f});
        camera->transform()->SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, c.yaw, 0.0f))));
        GameObject* quad = GameObject::Create("Quad");
        auto* fit = quad->AddComponent<game::QuadAspect>();
        fit->camera = camera;
        Frames(1);
        EXPECT_FLOAT_EQ(fit->farPlane, 500.0f);
        // The distance is the near plane plus 10: 0.3 + 10 = 10.3. The far plane of 500 is
        // recorded but does not set the position.
        EXPECT_FLOAT_EQ(fit->pos, 10.3f);
        const glm::vec3 at = quad->transform()->position();
        const glm::vec3 expected = glm::vec3(1.0f, 2.0f, 3.0f) + c.forward * 10.3f;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], expected[k], 1e-4f);
        const glm::vec3 forward = quad->transform()->forward();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(forward[k], c.forward[k], 1e-5f) << "front face to the camera";
        // Half of the 60 degree view is 30, so the visible height at 10.3 is 2 * tan(30) * 10.3,
        // about 11.89. With the 1.1 margin the scale becomes about 13.08 high and, at 16:9, 23.26
        // wide.
        const float height = std::tan(glm::radians(30.0f)) * 10.3f * 2.0f;
        EXPECT_NEAR(fit->height, height, 1e-4f);
        const glm::vec3 scale = quad->transform()->localScale();
        EXPECT_NEAR(scale.x, height * 16.0f / 9.0f * 1.1f, 1e-3f);
        EXPECT_NEAR(scale.y, height * 1.1f, 1e-4f);
        EXPECT_NEAR(scale.z, 1.1f, 1e-6f);
    }
}

class BlurTest : public SceneCameraTest {
protected:
    // Owned by the fixture, so it lives until after TearDown; the component is only handed a raw
    // pointer.
    std::unique_ptr<engine::Shader> shader = std::make_unique<engine::Shader>("Hidden/GaussianBlur");
    GameObject* go = nullptr;
    game::ImageEffect_GaussianBlur* blur = nullptr;

    // Anything that setup should see, such as the screen height or the shader's support flag, has
    // to be changed before this is called.
    void Make() {
        go = GameObject::Create("Blur");
        go->SetActive(false);
        blur = go->AddComponent<game::ImageEffect_GaussianBlur>();
        blur->gaussianBlurShader = shader.get();
        go->SetActive(true);
    }
};

TEST_F(BlurTest, TwoRoundsOfBothPassesOnADownscaledCopy) {
    engine::Screen::height = 1024;
    Make();
    EXPECT_FLOAT_EQ(blur->rate, 2.0f);
    // Odd sizes show the rounding: halving 401 by 201 must give 200 by 100.
    RenderTexture source(401, 201);
    RenderTexture dest(401, 201);
    engine::Graphics::ClearBlits();
    blur->BlurSize = 0.75f;
    blur->ScriptableRenderPass(&source, &dest);
    EXPECT_TRUE(log.Contains("OnRenderImage"));
    const auto& blits = engine::Graphics::blits();
    ASSERT_EQ(blits.size(), 6u);
    // -1 marks a plain copy without a material. The sequence is a copy down, two rounds of passes
    // 0 and 1, and a copy up into the destination.
    const int passes[] = {-1, 0, 1, 0, 1, -1};
    for (std::size_t i = 0; i < blits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blits[i].pass, passes[i]);
        EXPECT_EQ(blits[i].material.Get() != nullptr, passes[i] >= 0);
    }
    EXPECT_EQ(blits.front().source.Get(), &source);
    EXPECT_EQ(blits.front().destWidth, 200);
    EXPECT_EQ(blits.front().destHeight, 100);
    EXPECT_EQ(blits.back().dest.Get(), &dest);
    EXPECT_EQ(blits.back().sourceWidth, 200);
    EXPECT_EQ(blits[1].material.Get(), blur->BlurBoxMaterial());
    EXPECT_EQ(blur->BlurBoxMaterial()->GetFloat("_blurSize"), 0.75f);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0) << "every temporary texture goes back";

    engine::Graphics::ClearBlits();
    blur->BlurSize = 0.0f;
    blur->ScriptableRenderPass(&source, &dest);
    ASSERT_EQ(engine::Graphics::blits().size(), 1u) << "no blur: a plain copy";
    EXPECT_EQ(engine::Graphics::blits()[0].pass, -1);
}

TEST_F(BlurTest, WithoutAUsableShaderTheEffectSwitchesItselfOff) {
    shader->isSupported = false;
    Make();
    EXPECT_FALSE(blur->enabled());
    // A second, separate condition: with no shader at all, a direct call must still deliver the
    // source to the destination, even though the component is already disabled.
    blur->gaussianBlurShader.Reset();
    RenderTexture source(64, 64);
    RenderTexture dest(64, 64);
    engine::Graphics::ClearBlits();
    blur->ScriptableRenderPass(&source, &dest);
    EXPECT_EQ(engine::Graphics::blits().size(), 1u) << "a missing shader copies";
}

TEST_F(BlurTest, DisablingDropsTheMaterial) {
    Make();
    // A Ref turns empty when its object is destroyed, so the check below needs no access to a
    // dangling pointer.
    const engine::Ref<engine::Material> first(blur->BlurBoxMaterial());
    ASSERT_TRUE(first);
    blur->SetEnabled(false);
    EXPECT_FALSE(first) << "destroyed at once";
}

TEST_F(BlurTest, TheBlurSizeAnimationRunsByFrameTimeAndARestartEndsTheFirst) {
    Make();
    blur->AnimSetBlurSize(0.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(blur->BlurSize, 0.0f) << "t is 0 in the first frame";
    Frames(2, 0.1f);
    // 0.2 s of a 0.5 s run from 0 to 1 gives 0.4.
    EXPECT_NEAR(blur->BlurSize, 0.4f, 1e-5f);
    blur->AnimSetBlurSize(2.0f, 4.0f, 1.0f);
    EXPECT_FLOAT_EQ(blur->BlurSize, 2.0f);
    Frames(5, 0.1f);
    // Halfway from 2 to 4. The first animation would have reached its end value of 1 by now, so
    // any further write from it would show.
    EXPECT_NEAR(blur->BlurSize, 3.0f, 1e-4f) << "the first animation no longer writes";
    Frames(6, 0.1f);
    // 1.1 s have passed in a 1 s run, so the value must stop at the target instead of
    // overshooting.
    EXPECT_FLOAT_EQ(blur->BlurSize, 4.0f);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(blur->BlurSize, 4.0f);
}

TEST_F(SceneCameraTest, SetColorPicksARowOfTheSheetForTheSheetAnimatedChildren) {
    GameObject* effect = GameObject::Create("Effect");
    auto* picker = effect->AddComponent<game::ChangeEffectColor>();
    std::vector<engine::ParticleSystem*> animated;
    // Adds a child with or without a particle system and sheet animation. Those that have both are
    // also kept in creation order, as the list the picker is expected to build.
    auto child = [&](const char* name, bool system, bool sheet) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(effect->transform());
        if (!system) return;
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->textureSheetAnimation.enabled = sheet;
        if (sheet) animated.push_back(ps);
    };
    child("A", true, true);
    // Unsuitable children sit between the suitable ones, so the test fails if the picker numbers
    // cells by child position instead of by position in its own list.
    child("Plain", false, false);
    child("B", true, true);
    child("NoSheet", true, false);
    child("C", true, true);
    picker->SetColor(2);
    EXPECT_TRUE(log.Contains("multiPs_Count3"));
    ASSERT_EQ(picker->multiPs.size(), 3u);
    for (std::size_t i = 0; i < animated.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(picker->multiPs[i].Get(), animated[i]);
        const engine::MinMaxCurve& curve = animated[i]->textureSheetAnimation.frameOverTime;
        // A colour starts at cell (colour - 1) * 6 of 36, and each system takes the next cell. For
        // colour 2 the third system gets 6 + 2 = 8, so 8 / 36; for colour 1 it gets 2 / 36.
        const float frame = static_cast<float>(6 + i) / 36.0f;
        EXPECT_FLOAT_EQ(curve.constantMin, frame);
        EXPECT_FLOAT_EQ(curve.constantMax, frame);
        EXPECT_FLOAT_EQ(curve.constant, frame);
    }
    picker->SetColor(1);
    EXPECT_EQ(picker->multiPs.size(), 3u) << "rebuilt, not added to";
    EXPECT_FLOAT_EQ(animated[2]->textureSheetAnimation.frameOverTime.constant, 2.0f / 36.0f);
}

TEST_F(SceneCameraTest, TheTwoStageEffectRestartsOnEachEnableAndStopsWithItsObject) {
    GameObject* left = GameObject::Create("Left");
    GameObject* right = GameObject::Create("Right");
    // Left starts hidden and right visible, the reverse of the first stage, so both checks after
    // activation prove a real change.
    left->SetActive(false);
    GameObject* go = GameObject::Create("Fx");
    go->SetActive(false);
    auto* fx = go->AddComponent<game::fx_shuajiemao>();
    fx->leftObj = left;
    fx->rightObj = right;
    go->SetActive(true);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    // 1.9 s, just short of the switch; the two steps after the check bring it to 2.1 s.
    Frames(19, 0.1f);
    EXPECT_FALSE(right->activeSelf());
    Frames(2, 0.1f);
    EXPECT_TRUE(right->activeSelf()) << "right after 2 s";

    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(right->activeSelf()) << "the stages start again";
    Frames(10, 0.1f);
    go->SetActive(false);
    go->SetActive(true);
    // 2.5 s after the earlier enable but only 1.5 s after the latest, so a call left over from the
    // earlier one would have shown the right object already.
    Frames(15, 0.1f);
    EXPECT_FALSE(right->activeSelf()) << "a re-enable replaces the pending call";
    Frames(6, 0.1f);
    EXPECT_TRUE(right->activeSelf());

    go->SetActive(false);
    go->SetActive(true);
    // The right object is not part of the destroyed one and can still be queried; 3 s is well past
    // the point at which a surviving call would have activated it.
    engine::Destroy(go);
    Frames(30, 0.1f);
    EXPECT_FALSE(right->activeSelf()) << "destruction cancels the pending call";
}

}  // namespace
