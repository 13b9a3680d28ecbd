/*
 * Checks how SystemInfoMgr rates a device from its graphics vendor, core count and memory, and
 * what it does with the rating. Init collects the device facts, rates them and passes a tier to
 * RPAssetMgr, where a level saved by the player takes precedence over the rating. The tests write
 * the facts into the static SystemInfo fields, so these are saved and restored around each test.
 * The remaining tests cover the on-screen overlay and access from Lua.
 */
#include "core/config/SystemInfoMgr.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/config/GameConfig.h"
#include "core/config/RPAssetMgr.h"
#include "core/lua/CoreLua.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/QualitySettings.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::SystemInfo;
using game::RPAssetMgr;
using game::SystemInfoMgr;
using Tier = SystemInfoMgr::MOBILE_TYPE;

// The tables fill this by position: vendor, cores, graphics memory, system memory, with both sizes
// in megabytes.
struct DeviceFacts {
    int vendorId;
    int cores;
    int graphicsMb;
    int systemMb;
};

class SystemInfoMgrTest : public test::EngineTest {
protected:
    // The singleton and the saved-level source are cleared along with the facts, since either
    // could carry a tier over from another test.
    void SetUp() override {
        test::EngineTest::SetUp();
        saved = {SystemInfo::graphicsDeviceVendorID, SystemInfo::processorCount, SystemInfo::graphicsMemorySize,
                 SystemInfo::systemMemorySize};
        SystemInfoMgr::ResetInstance();
        SystemInfoMgr::SetSavedQualityLevel({});
    }
    void TearDown() override {
        Set(saved);
        SystemInfoMgr::SetSavedQualityLevel({});
        SystemInfoMgr::ResetInstance();
        test::EngineTest::TearDown();
    }

    static void Set(const DeviceFacts& facts) {
        SystemInfo::graphicsDeviceVendorID = facts.vendorId;
        SystemInfo::processorCount = facts.cores;
        SystemInfo::graphicsMemorySize = facts.graphicsMb;
        SystemInfo::systemMemorySize = facts.systemMb;
    }
    static RPAssetMgr* AddManager() { return engine::GameObject::Create("Boot")->AddComponent<RPAssetMgr>(); }

    DeviceFacts saved{};
    engine::LogCapture log;
};

// The rows sit on the borders between tiers. With enough cores, 2000 MB of graphics and 3000 MB of
// system memory are just enough for mid, and one less of either gives low. 4000 and 6000 reach
// high, while 3000 graphics or 5800 system memory stop at mid, so the weaker of the two decides.
TEST_F(SystemInfoMgrTest, DeviceFactsRateTheTier) {
    struct Case {
        DeviceFacts facts;
        Tier tier;
    };
    const Case cases[] = {
        {{0x8086, 8, 8000, 8000}, Tier::low},  // Intel graphics rate low whatever the rest
        {{0, 4, 8000, 8000}, Tier::low},       // four cores or fewer
        {{0, 5, 4000, 6000}, Tier::high},     {{0, 8, 4096, 5800}, Tier::mid}, {{0, 8, 4096, 6000}, Tier::high},
        {{0, 8, 4096, 3000}, Tier::mid},      {{0, 8, 4096, 2999}, Tier::low}, {{0, 8, 3000, 8000}, Tier::mid},
        {{0, 8, 2000, 3000}, Tier::mid},      {{0, 8, 1999, 8000}, Tier::low}, {{0, 8, 1500, 8000}, Tier::low},
        {{0, 8, 3000, 2999}, Tier::low},
    };
    SystemInfoMgr& mgr = SystemInfoMgr::Instance();
    for (const Case& c : cases) {
        Set(c.facts);
        const std::string label = "vendor " + std::to_string(c.facts.vendorId) + ", " + std::to_string(c.facts.cores) +
                                  " cores, G " + std::to_string(c.facts.graphicsMb) + ", S " +
                                  std::to_string(c.facts.systemMb);
        // One instance is used for all rows, so GetMobileType has to rate afresh on each call. It
        // also stores the result, which MobileType reads next, so the order of these two lines
        // matters.
        EXPECT_EQ(mgr.GetMobileType(), c.tier) << label;
        EXPECT_EQ(mgr.MobileType(), c.tier) << label;
    }
}

// A saved level of 0 means that none was chosen and acts like having no source at all. Levels 2
// and 3 select mid and high for rendering, but the device's own rating stays low.
TEST_F(SystemInfoMgrTest, InitAppliesTheDeviceTierUnlessASavedLevelIsChosen) {
    struct Case {
        const char* label;
        bool sourceInstalled;
        int savedLevel;
        float renderScale;
        engine::ShadowQuality shadows;
        int frameRate;
        const char* tierName;
    };
    const Case cases[] = {
        {"no player record", false, 0, 0.8f, engine::ShadowQuality::Disable, 30, "low"},
        {"no level chosen", true, 0, 0.8f, engine::ShadowQuality::Disable, 30, "low"},
        {"saved high", true, 3, 1.0f, engine::ShadowQuality::All, 45, "high"},
        {"saved mid", true, 2, 0.9f, engine::ShadowQuality::Disable, 30, "mid"},
    };
    SystemInfo::deviceUniqueIdentifier = "imei-1";
    SystemInfo::deviceModel = "Phone X";
    for (const Case& c : cases) {
        // Each case needs a fresh engine and singleton, or the quality set by the case before
        // could satisfy the checks.
        engine::Player::Reset();
        SystemInfoMgr::ResetInstance();
        // Four cores already rate low, so a better quality in the results can only come from the
        // saved level.
        Set({0, 4, 1024, 2048});  // a low device
        const int level = c.savedLevel;
        SystemInfoMgr::SetSavedQualityLevel(c.sourceInstalled
                                                ? SystemInfoMgr::SavedQualityLevel([level] { return level; })
                                                : SystemInfoMgr::SavedQualityLevel());
        // Must exist before Init, which applies the tier to it. The next test covers Init without
        // one.
        RPAssetMgr* manager = AddManager();

        SystemInfoMgr& mgr = SystemInfoMgr::Instance();
        mgr.Init();
        EXPECT_EQ(mgr.MobileType(), Tier::low) << c.label;
        EXPECT_EQ(mgr.IMEI, "imei-1") << c.label;
        EXPECT_EQ(mgr.model, "Phone X") << c.label;
        EXPECT_EQ(mgr.totalMemory, 2048) << c.label;
        EXPECT_EQ(mgr.processorCount, 4) << c.label;
        EXPECT_FLOAT_EQ(manager->dressRp->renderScale, c.renderScale) << c.label;
        EXPECT_EQ(engine::QualitySettings::shadows(), c.shadows) << c.label;
        EXPECT_EQ(engine::Application::targetFrameRate, c.frameRate) << c.label;
        // The text names the tier that was applied, not the device's rating: "saved high" ends in
        // high although MobileType is low.
        EXPECT_EQ(mgr.GetSystemType(), std::string("信息：TotalMemory =2048,显存=1024,cpu核数=4,性能=") + c.tierName)
            << c.label;
    }
}

// Rating does not depend on the render manager. Without one Init logs an error, has nowhere to
// apply the tier, and still keeps the high rating.
TEST_F(SystemInfoMgrTest, InitWithoutTheRenderManagerIsLoggedAndStillRates) {
    Set({0, 8, 4096, 8000});
    SystemInfoMgr::Instance().Init();
    EXPECT_EQ(SystemInfoMgr::Instance().MobileType(), Tier::high);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no RPAssetMgr"));
}

// The overlay needs a configuration, a server type that is not office (2 and 4 are) and platform
// 1. The last row has an allowed server type and is hidden by its platform alone.
TEST_F(SystemInfoMgrTest, OverlayShowsOnlyOutsideStoreBuilds) {
    SystemInfoMgr& mgr = SystemInfoMgr::Instance();
    EXPECT_FALSE(mgr.IsShow());  // no configuration

    game::GameConfig::Register();
    auto* config = engine::GameObject::Create("StartGame")->AddComponent<game::GameConfig>();
    config->setting = std::make_shared<game::GameSetting>();
    struct Case {
        int serverType;
        int platform;
        bool shown;
    };
    const Case cases[] = {{0, 1, true}, {1, 1, true}, {2, 1, false}, {4, 1, false}, {0, 2, false}};
    for (const Case& c : cases) {
        config->setting->ServerType = c.serverType;
        mgr.curPlatform = c.platform;
        EXPECT_EQ(mgr.IsShow(), c.shown) << "server type " << c.serverType << ", platform " << c.platform;
    }
}

// Init is not called here: the script's own GetMobileType call rates 8 cores, 4096 and 5800 as
// mid, which is 2. SetSystemType changes only the tier named in the text. The results are Lua
// globals, so the second script can still read them.
TEST_F(SystemInfoMgrTest, ScriptsReadTheFactsAndTheTier) {
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    Set({0, 8, 4096, 5800});
    ASSERT_TRUE(lua.DoString(R"(
        local mgr = SystemInfoMgr.Instance
        tier = mgr:GetMobileType()
        same = mgr.MobileType == SystemInfoMgr.MOBILE_TYPE.mid
        mgr.brand = "Acme"
        mgr:SetSystemType(SystemInfoMgr.MOBILE_TYPE.high)
        text = mgr:GetSystemType()
        memory = mgr.totalMemory
    )"));
    ASSERT_TRUE(lua.DoString("assert(tier == 2 and same and memory == 5800)"));
    // The last argument turns off pattern matching, so the text is searched literally.
    ASSERT_TRUE(lua.DoString("assert(text:find('性能=high', 1, true))"));
    EXPECT_EQ(SystemInfoMgr::Instance().brand, "Acme");
}

}  // namespace
