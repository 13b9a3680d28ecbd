#include <gtest/gtest.h>

#include "app/Boot.h"
#include "core/config/AppConfig.h"
#include "core/lua/LuaManager.h"
#include "core/events/MessageCenter.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "engine/GameObject.h"
#include "match/play/LevelManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Boots the shipped content's boot scene as the player does, and runs frames
// until the scripts' Main ran (or a bound is reached).
class PlayerBootTest : public test::EngineTest {
protected:
    test::TempDir data;
    engine::LogCapture log;

    void SetUp() override {
        EngineTest::SetUp();
        static const bool registered = [] {
            game::RegisterPlayerTypes();
            return true;
        }();
        (void)registered;
        engine::Application::dataPath = test::ContentDir().string();
        engine::Application::persistentDataPath = data.Path().string();
        engine::Application::streamingAssetsPath = GAME_CONTENT_BUNDLES;
        engine::PlayerPrefs::Open(data.Path() / "prefs.db");
    }
    void TearDown() override {
        game::LuaManager::developmentFolder.clear();
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        EngineTest::TearDown();
        game::MessageCenter::ClearAll();
        engine::PlayerPrefs::Close();
    }

    bool Boot(const std::string& contentServer) {
        if (!engine::SceneManager::LoadScene("Boot").IsValid()) return false;
        game::AppConfig::ServerUrl = contentServer;
        for (int i = 0; i < 600 && !log.Contains("Main.lua: Main runs"); ++i) {
            if (engine::WebRequest::PendingCount() > 0)
                engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
            engine::Player::Tick(1.0f / 60.0f);
        }
        return log.Contains("Main.lua: Main runs");
    }
};

TEST_F(PlayerBootTest, UpdatesFromTheContentServerThenRunsMain) {
    test::HttpServer server;
    server.ServeTree(GAME_CONTENT_BUNDLES, "/Android/");
    ASSERT_TRUE(Boot(server.Url() + "/"));
    EXPECT_GE(server.Hits("/Android/vercdn"), 1);
    EXPECT_TRUE(log.Contains("RunLua"));
}

TEST_F(PlayerBootTest, PlaysOfflineFromTheLocalBundles) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot(""));
    EXPECT_TRUE(log.Contains("Updater: offline"));
}

TEST_F(PlayerBootTest, DevelopmentFolderReplacesTheBundledScripts) {
    data.Write("lua/Main.lua", "function Main() LogCtrl.Log('Main.lua: Main runs from the folder') end\n");
    game::LuaManager::developmentFolder = (data.Path() / "lua").string();
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot(""));
    EXPECT_TRUE(log.Contains("Main runs from the folder"));
}

TEST_F(PlayerBootTest, StartUpRegistersTheLevelControllersScriptingApi) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot(""));
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    std::vector<int> states;
    game::MessageCenter::Add("ChangeGameStatus", game::MsgListener([&](game::BaseMsg& msg) {
                                 states.push_back(static_cast<int>((*msg.args)[0].AsInt()));
                             }));
    auto& lua = *game::LuaManager::Instance()->lua;
    ASSERT_TRUE(lua.DoString(R"(
        local lm = LevelManager.Ins
        assert(not IsNull(lm))
        assert(lm.cellWidth == 109 and lm.selectPropId == -1)
        lm.limitStep = 12
        lm.GameStatus = GameState.Playing
        lm.BlockTouch = true
        assert(lm:GetSquare(1) == nil and not lm:IsSquareEnable(1))
        lm:CheckElemCondition(1001)
        lm.DropMatchTimes = 3
        assert(lm.DropMatchTimes == 3)
    )"));
    EXPECT_EQ(lm->limitStep, 12);
    EXPECT_EQ(lm->dropMatchTimes, 3);
    EXPECT_TRUE(lm->BlockTouch());
    EXPECT_EQ(states, (std::vector<int>{static_cast<int>(game::GameState::Playing)}));
}

}  // namespace
