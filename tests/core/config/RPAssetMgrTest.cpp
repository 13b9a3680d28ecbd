/*
 * Checks how RPAssetMgr switches between the main pipeline (dressRp) and the match pipeline
 * (matchRp) and sets quality and frame rate along with them. A device tier fixes the main
 * pipeline's render scale and default frame rate, and switching pipelines moves between that rate
 * and 60. An idle timer, started by input, lowers the main pipeline to 30. The outcome is read
 * from the engine's static graphics, quality and application settings. Other tests drive the same
 * object from scene data and from Lua.
 */
#include "core/config/RPAssetMgr.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/config/AvatarRenderHook.h"
#include "core/config/SystemInfoMgr.h"
#include "core/lua/CoreLua.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/GraphicsSettings.h"
#include "engine/Log.h"
#include "engine/QualitySettings.h"
#include "engine/SceneManager.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Application;
using engine::GraphicsSettings;
using engine::QualitySettings;
using engine::ShadowQuality;
using game::RPAssetMgr;
using Tier = game::SystemInfoMgr::MOBILE_TYPE;

class RPAssetMgrTest : public test::EngineTest {
protected:
    // The tier text lives in the SystemInfoMgr singleton, so it is reset before the manager
    // exists. Adding the component is enough to make it RPAssetMgr::instance().
    void SetUp() override {
        test::EngineTest::SetUp();
        RPAssetMgr::Register();
        game::SystemInfoMgr::ResetInstance();
        manager = engine::GameObject::Create("Boot")->AddComponent<RPAssetMgr>();
    }
    // The avatar hook, the singleton and the target frame rate are static and outlive the scene,
    // so they are put back by hand.
    void TearDown() override {
        game::AvatarRenderHook::Install(nullptr);
        game::SystemInfoMgr::ResetInstance();
        Application::targetFrameRate = -1;
        test::EngineTest::TearDown();
    }

    /// Steps whole simulated seconds.
    static void Seconds(int n) { Frames(n, 1.0f); }

    RPAssetMgr* manager = nullptr;
    // Being a member, it is constructed before SetUp runs and so also records what the manager
    // logs at creation.
    engine::LogCapture log;
};

TEST_F(RPAssetMgrTest, CreationActivatesTheMainPipeline) {
    EXPECT_EQ(RPAssetMgr::instance(), manager);
    EXPECT_EQ(GraphicsSettings::renderPipelineAsset.Get(), manager->dressRp.get());
    EXPECT_TRUE(manager->isMain);
}

// Runs the tiers one after another on the same manager, so each must overwrite everything the one
// before it set.
TEST_F(RPAssetMgrTest, EachTierSetsItsRenderQuality) {
    struct Case {
        Tier tier;
        float scale;
        int frameRate;
        bool opaqueTexture;
        ShadowQuality shadows;
        bool probes;
    };
    const Case cases[] = {
        {Tier::high, 1.0f, 45, true, ShadowQuality::All, true},
        {Tier::mid, 0.9f, 30, false, ShadowQuality::Disable, false},
        {Tier::low, 0.8f, 30, false, ShadowQuality::Disable, false},
        {static_cast<Tier>(7), 0.8f, 30, false, ShadowQuality::Disable, false},  // unknown values count as low
    };
    for (const Case& c : cases) {
        const int tier = static_cast<int>(c.tier);
        // Starts from the match pipeline with billboards switched on, so the checks for the main
        // pipeline and for billboards off can pass only if SetURPAsset changes both.
        manager->SetRpAsset(false);
        QualitySettings::SetBillboardsFaceCameraPosition(true);
        manager->SetURPAsset(c.tier);
        EXPECT_FLOAT_EQ(manager->curScaleRender, c.scale) << tier;
        EXPECT_FLOAT_EQ(manager->dressRp->renderScale, c.scale) << tier;
        EXPECT_EQ(manager->dressRp->supportsCameraOpaqueTexture, c.opaqueTexture) << tier;
        EXPECT_EQ(static_cast<int>(manager->defaultFrame), c.frameRate) << tier;
        EXPECT_EQ(Application::targetFrameRate, c.frameRate) << tier;
        EXPECT_EQ(QualitySettings::shadows(), c.shadows) << tier;
        EXPECT_EQ(QualitySettings::realtimeReflectionProbes(), c.probes) << tier;
        EXPECT_FALSE(QualitySettings::billboardsFaceCameraPosition()) << tier;
        EXPECT_TRUE(manager->isMain) << tier;
        EXPECT_EQ(GraphicsSettings::renderPipelineAsset.Get(), manager->dressRp.get()) << tier;
    }
    // The last case was 7. It is rendered as low, but the system text keeps the raw number because
    // no name belongs to it.
    EXPECT_NE(game::SystemInfoMgr::Instance().GetSystemType().find("性能=7"), std::string::npos);
}

// The match pipeline runs at 60 whatever the tier. Going back restores the tier's own rate, 45 for
// high, and not a fixed value.
TEST_F(RPAssetMgrTest, SwitchingPipelinesSwitchesTheFrameRate) {
    manager->SetURPAsset(Tier::high);
    manager->SetRpAsset(false);
    EXPECT_EQ(GraphicsSettings::renderPipelineAsset.Get(), manager->matchRp.get());
    EXPECT_EQ(Application::targetFrameRate, 60);
    manager->SetRpAsset(true);
    EXPECT_EQ(GraphicsSettings::renderPipelineAsset.Get(), manager->dressRp.get());
    EXPECT_EQ(Application::targetFrameRate, 45);
    EXPECT_TRUE(log.Contains("SetRpAsset isMain= false"));
    EXPECT_TRUE(log.Contains("SetRpAsset isMain= true"));
}

// The drop comes 60 seconds after the last input. At 59 seconds the rate is still 45, and at 61 it
// is 30.
TEST_F(RPAssetMgrTest, IdleMainPipelineDropsTo30UntilInputComes) {
    manager->SetURPAsset(Tier::high);
    manager->OnClickEvent();
    Seconds(59);
    EXPECT_EQ(Application::targetFrameRate, 45);
    Seconds(2);
    EXPECT_TRUE(manager->isLowFPS);
    EXPECT_EQ(Application::targetFrameRate, 30);
    EXPECT_TRUE(log.Contains("Setting LowFPS"));

    manager->OnClickEvent();  // input restores the rate and restarts the wait
    EXPECT_FALSE(manager->isLowFPS);
    EXPECT_EQ(Application::targetFrameRate, 45);
    Seconds(30);
    // Input after 30 seconds restarts the wait. The next check comes 89 seconds after the earlier
    // input, so the rate would already be 30 if the first wait were still running.
    manager->OnClickEvent();
    Seconds(59);
    EXPECT_EQ(Application::targetFrameRate, 45);
    Seconds(2);
    EXPECT_EQ(Application::targetFrameRate, 30);
}

// Entering the match pipeline ends a wait that is already running, so 120 seconds there leave the
// rate at 60. Returning to the main pipeline does not start a new one.
TEST_F(RPAssetMgrTest, MatchPipelineCancelsTheIdleDrop) {
    manager->SetURPAsset(Tier::high);
    manager->OnClickEvent();
    Seconds(30);
    manager->SetRpAsset(false);
    Seconds(120);
    EXPECT_EQ(Application::targetFrameRate, 60);
    EXPECT_FALSE(manager->isLowFPS);

    manager->SetRpAsset(true);
    Seconds(120);
    EXPECT_EQ(Application::targetFrameRate, 45);  // no wait until input restarts it
    manager->OnClickEvent();
    Seconds(61);
    EXPECT_EQ(Application::targetFrameRate, 30);
}

// curScaleRender changes only while the main pipeline is active. In a match the call copies the
// stored 0.7 to matchRp, so the argument 0.5 shows up nowhere.
TEST_F(RPAssetMgrTest, RenderScaleGoesToTheActivePipeline) {
    manager->SetRenderScale(0.7f);
    EXPECT_FLOAT_EQ(manager->curScaleRender, 0.7f);
    EXPECT_FLOAT_EQ(manager->dressRp->renderScale, 0.7f);

    manager->SetRpAsset(false);
    manager->SetRenderScale(0.5f);  // the match pipeline takes the stored scale, not the argument
    EXPECT_FLOAT_EQ(manager->matchRp->renderScale, 0.7f);
    EXPECT_FLOAT_EQ(manager->curScaleRender, 0.7f);
    EXPECT_FLOAT_EQ(manager->dressRp->renderScale, 0.7f);
    EXPECT_EQ(GraphicsSettings::renderPipelineAsset.Get(), manager->matchRp.get());

    manager->SetShadowDistance(25.0f);
    EXPECT_FLOAT_EQ(manager->dressRp->shadowDistance, 25.0f);
    // The manager owns this pipeline, and the call below has to cope with it being gone.
    manager->dressRp.reset();
    manager->SetShadowDistance(10.0f);  // no main pipeline: nothing to set
}

// The manager passes both calls on to whichever hook is installed. The recorder keeps them in
// order, so the final comparison also shows that nothing extra was sent.
TEST_F(RPAssetMgrTest, FurAndClothGoToTheAvatarHook) {
    manager->SetFurLayerCount(4);  // the neutral hook takes it silently
    struct Recorder : game::AvatarRenderHook {
        std::vector<std::string> calls;
        void SetFurLayerCount(int count) override { calls.push_back("fur " + std::to_string(count)); }
        void SetActiveMagicCloth(bool active) override { calls.push_back(active ? "cloth on" : "cloth off"); }
    };
    auto recorder = std::make_shared<Recorder>();
    game::AvatarRenderHook::Install(recorder);
    manager->SetFurLayerCount(12);
    manager->SetActiveMagicCloth(false);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"fur 12", "cloth off"}));
}

// The loaded component takes over as instance() from the one made in SetUp. Its pipeline fields
// are read before the pipeline is activated, so the scene's own dressRp is the one in use.
TEST_F(RPAssetMgrTest, SceneDataSetsThePipelines) {
    const std::string scene = R"({"objects": [{"name": "Root", "components": [{"type": "RPAssetMgr", "fields": {
        "dressRp": {"name": "Dress", "renderScale": 0.95, "shadowDistance": 30, "supportsCameraOpaqueTexture": false},
        "matchRp": 5}}]}]})";
    engine::SceneManager::LoadSceneFromText("Boot", scene, "rp-test");
    RPAssetMgr* loaded = RPAssetMgr::instance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->dressRp->name, "Dress");
    EXPECT_FLOAT_EQ(loaded->dressRp->renderScale, 0.95f);
    EXPECT_FLOAT_EQ(loaded->dressRp->shadowDistance, 30.0f);
    EXPECT_FALSE(loaded->dressRp->supportsCameraOpaqueTexture);
    // A number where an object belongs is logged and leaves matchRp at its default, while dressRp
    // beside it is still read.
    EXPECT_EQ(loaded->matchRp->name, "MatchRP");  // the wrong value kept the default
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "RPAssetMgr.matchRp must be an object"));
    EXPECT_EQ(GraphicsSettings::renderPipelineAsset.Get(), loaded->dressRp.get());
}

// Lua passes tiers as plain numbers, and 3 is high, which is why the rate comes back as 45 at the
// end. The steps build on each other: the main pipeline must be active again before SetRenderScale
// can reach dressRp with 0.75.
TEST_F(RPAssetMgrTest, ScriptsSwitchPipelinesAndRates) {
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    ASSERT_TRUE(lua.DoString(R"(
        local rp = RPAssetMgr.instance
        rp:SetURPAsset(3)
        rp:SetRpAsset(false)
    )"));
    EXPECT_EQ(Application::targetFrameRate, 60);
    ASSERT_TRUE(lua.DoString("RPAssetMgr.instance:SetFrameRate(RPAssetMgr.FRAMERATEENUM._50)"));
    EXPECT_EQ(Application::targetFrameRate, 50);
    ASSERT_TRUE(lua.DoString("RPAssetMgr.instance:SetRpAsset(true); RPAssetMgr.instance:SetRenderScale(0.75)"));
    EXPECT_FLOAT_EQ(manager->dressRp->renderScale, 0.75f);
    // ResetFrameRate drops the 20 set by hand and returns to the tier's rate for the active main
    // pipeline.
    ASSERT_TRUE(lua.DoString("RPAssetMgr.instance:SetFrameRate(20); RPAssetMgr.instance:ResetFrameRate()"));
    EXPECT_EQ(Application::targetFrameRate, 45);
    // An argument of the wrong type makes the script fail, so DoString returns false.
    EXPECT_FALSE(lua.DoString("RPAssetMgr.instance:SetRenderScale('big')"));
}

}  // namespace
