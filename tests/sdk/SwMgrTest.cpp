#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/config/GameConfig.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "match/level/LoadLevelMgr.h"
#include "sdk/SDKMgr.h"
#include "sdk/SwMgr.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

using game::LoadLevelMgr;
using game::SwMgr;

namespace {

class SwMgrTest : public test::EngineTest {
protected:
    test::TempDir dir;
    test::HttpServer server;
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::persistentDataPath = dir.Path().string();
        game::InstallSdkServices();
        auto* config = engine::GameObject::Create("Boot")->AddComponent<game::GameConfig>();
        config->CDNRootPath = server.Url() + "/";
        config->localLevelVersion = 100000;
        SwMgr::ResetInstance();
    }
    void TearDown() override {
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        SwMgr::ResetInstance();
        EngineTest::TearDown();
    }
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            if (engine::WebRequest::PendingCount() > 0) engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
            Frames(1);
        }
    }
};

TEST_F(SwMgrTest, AbTestKeyStartsTheDigestCheckOnlyForALevelVersion) {
    struct Case {
        const char* what;
        const char* data;  // nullptr: no switches at all
        int levelVersion;
        int findLevelVersion;
        bool checkComplete;
        int listHits;
    };
    const Case cases[] = {
        {"no switches", nullptr, 100000, 100000, true, 0},
        {"no GameCfg", R"({"VelmoCfg": {}})", 100000, 100000, true, 0},
        {"GameCfg not an object", R"({"GameCfg": 3})", 100000, 100000, true, 0},
        {"only the find version", R"({"GameCfg": {"FindLevelVersion": "7"}})", 100000, 7, true, 0},
        // Not compared with the build's version: the check runs whenever the key is there.
        {"a level version", R"({"GameCfg": {"levelVersion": "100003"}})", 100003, 100000, false, 1},
        {"an unreadable level version", R"({"GameCfg": {"levelVersion": "x"}})", 100000, 100000, false, 1},
    };
    server.Serve("/Level/100003/levelsMd5List.dat", "");
    server.Serve("/Level/100000/levelsMd5List.dat", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadLevelMgr::Ins()->checkComplete = false;
        const int before = server.Hits("/Level/100003/levelsMd5List.dat") + server.Hits("/Level/100000/levelsMd5List.dat");
        engine::LogCapture log;
        nlohmann::json data = c.data ? nlohmann::json::parse(c.data) : nlohmann::json();
        SwMgr::Ins().InitAbTestKey(c.data ? &data : nullptr);
        EXPECT_EQ(SwMgr::Ins().LevelVersion, c.levelVersion);
        EXPECT_EQ(SwMgr::Ins().FindLevelVersion, c.findLevelVersion);
        EXPECT_EQ(LoadLevelMgr::Ins()->checkComplete, c.checkComplete);
        EXPECT_EQ(log.Contains("ABTest="), c.data && std::string(c.data).find("GameCfg") != std::string::npos);
        Settle();
        const int after = server.Hits("/Level/100003/levelsMd5List.dat") + server.Hits("/Level/100000/levelsMd5List.dat");
        EXPECT_EQ(after - before, c.listHits);
        SwMgr::ResetInstance();
    }
}

TEST_F(SwMgrTest, TheSdkConfigurationCarriesTheSwitchesUntilALoginDoes) {
    struct Case {
        const char* what;
        nlohmann::json config;
        bool checkStarted;
    };
    const Case cases[] = {
        {"none", nlohmann::json::object(), false},
        {"an object", nlohmann::json::parse(R"({"ABcfg": {"GameCfg": {"levelVersion": 100003}}})"), true},
        {"the text of one", nlohmann::json::parse(R"({"ABcfg": "{\"GameCfg\": {\"levelVersion\": 100003}}"})"), true},
        {"unreadable text", nlohmann::json::parse(R"({"ABcfg": "{"})"), false},
        {"no network", nlohmann::json::parse(R"({"ABcfg": {"GameCfg": {"levelVersion": 100003}}})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Application::internetReachability = std::string(c.what) == "no network"
                                                        ? engine::NetworkReachability::NotReachable
                                                        : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        LoadLevelMgr::Ins()->checkComplete = false;
        game::SDKMgr::ApplySwitches(c.config);
        EXPECT_EQ(LoadLevelMgr::Ins()->checkComplete, !c.checkStarted);
        EXPECT_EQ(SwMgr::Ins().LevelVersion, c.checkStarted ? 100003 : 100000);
        Settle();
        SwMgr::ResetInstance();
    }
}

}  // namespace
