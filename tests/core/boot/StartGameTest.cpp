/*
 * Checks the start-up component: version parsing, choice of the test folder, canvas scaling,
 * message handling and the order of the start-up steps. Some of its work happens as soon as it is
 * added to an object and the rest over the following frames, so anything it depends on, such as
 * services or a canvas, is put in place first. Messages are observed through a hook on the message
 * centre and kept as text, while the start-up services are replaced by a recorder. TearDown
 * removes these static hooks so that they don't leak into the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/boot/LuaMain.h"
#include "core/boot/StartGame.h"
#include "core/boot/StartupServices.h"
#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/lua/LuaManager.h"
#include "core/record/LocalDataManager.h"
#include "core/record/UserDataSdk.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/lua/ValueJson.h"
#include "tests/support/EngineFixture.h"

using game::MessageCenter;
using game::StartGame;

namespace {

class StartGameTest : public test::EngineTest {
protected:
    engine::LogCapture log;  // start-up without content logs what it misses
    std::vector<std::string> events;
    void SetUp() override {
        EngineTest::SetUp();
        MessageCenter::SetDispatchObserver([this](const std::string& key, const engine::lua::ValueArray& payload) {
            // Each message becomes its key, a space and its payload as JSON, for example
            // "OnExitGame []", so a test can compare plain strings.
            events.push_back(key + " " + engine::lua::ToJson(payload));
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it must go before the fixture does; a later
        // dispatch would otherwise write into a destroyed list.
        MessageCenter::SetDispatchObserver(nullptr);
        MessageCenter::ClearAll();
        game::StartupServices::Install(nullptr);
        game::UserDataSdk::Install(nullptr);
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        EngineTest::TearDown();
    }
};

TEST_F(StartGameTest, NumericGameVersion) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1.2.3", 102003},       {"2.10.7", 210007}, {"0.0.1", 1},        {"3.0", std::nullopt},
        {"1.x.3", std::nullopt}, {"", std::nullopt}, {"1.2.3.4", 102003}, {"99999.0.0", std::nullopt},
    };
    // The parts are weighted 100000, 1000 and 1, so 2.10.7 gives 200000 + 10000 + 7 = 210007. A
    // fourth part is ignored, while fewer than three or a part that isn't a number gives no value.
    // 99999.0.0 would come to 9999900000, which doesn't fit an int, so it gives none either.
    for (const auto& [text, expected] : cases) EXPECT_EQ(StartGame::NumericVersion(text), expected) << text;
}

TEST_F(StartGameTest, AlphaTestFolderOnlyForThisDeviceWhenTheSwitchIsOn) {
    engine::SystemInfo::deviceUniqueIdentifier = "dev-1";
    auto* start = engine::GameObject::Create("Boot")->AddComponent<StartGame>();
    struct Case {
        std::optional<game::AlpTestInfo> info;
        std::string dir;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {game::AlpTestInfo{{"x", "dev-1"}, "alpha", 1}, "alpha"},
        {game::AlpTestInfo{{"dev-1"}, "alpha", 0}, ""},
        {game::AlpTestInfo{{"other"}, "alpha", 1}, ""},
    };
    // Two conditions must hold together: this device's identifier is in the list, at any place,
    // and the switch is 1. Otherwise, or with no information at all, the folder is empty.
    for (const Case& c : cases) EXPECT_EQ(start->SetAlpTest(c.info), c.dir);
}

TEST_F(StartGameTest, CanvasMatchModeFollowsTheAspectRatio) {
    const std::tuple<int, int, engine::CanvasScaler::ScreenMatchMode> cases[] = {
        {2400, 1080, engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
        {1600, 1200, engine::CanvasScaler::ScreenMatchMode::Expand},
    };
    for (const auto& [w, h, mode] : cases) {
        engine::Screen::width = w;
        engine::Screen::height = h;
        engine::GameObject* root = engine::GameObject::Create("Boot");
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->transform()->SetParent(root->transform());
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        // The scaler must already be below the root, because the mode is set while the component
        // is being added; no frame runs before the check. 2400 x 1080 is a ratio of about 2.22,
        // 1600 x 1200 about 1.33.
        root->AddComponent<StartGame>();
        EXPECT_EQ(scaler->screenMatchMode, mode) << w << "x" << h;
        EXPECT_FALSE(engine::Screen::autorotateToPortrait);
    }
}

TEST_F(StartGameTest, PackRequestWithPacksOffCompletesAtOnce) {
    struct PacksOff : game::UserDataSdk {
        bool GetOtherPacks() const override { return false; }
    };
    game::UserDataSdk::Install(std::make_shared<PacksOff>());
    engine::GameObject::Create("Boot")->AddComponent<StartGame>();
    // The answer is sent before Dispatch returns, so no frame is needed and it is already the last
    // event recorded.
    MessageCenter::Dispatch(game::MsgKey::DownloadAssetBundle, engine::lua::MakeValueArray({}));
    EXPECT_EQ(events.back(), "DownloadComplete [-1]");
}

TEST_F(StartGameTest, BackKeyAndFocusEvents) {
    game::LuaMain::Instance();
    auto* start = engine::GameObject::Create("Boot")->AddComponent<StartGame>();
    engine::Input::TapKey(engine::KeyCode::Escape);
    Frames(3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnExitGame []"), 1);
    (void)start;
    engine::Player::SetApplicationFocus(false);  // 3 frames in: too early
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnAppFocusChange [false]"), 0);
    // At the default 60 frames a second this is 11 s, long enough for focus changes to be passed
    // on. The earlier change was dropped, not kept for later.
    Frames(11 * 60);
    engine::Player::SetApplicationFocus(true);
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnAppFocusChange [true]"), 1);
}

}  // namespace

namespace {

TEST_F(StartGameTest, StartRunsTheStartUpStepsInTheirOrder) {
    struct Recording : game::StartupServices {
        std::vector<std::string> calls;
        void LoadElementTable() override { calls.push_back("LoadElementTable"); }
        void InitSdk() override { calls.push_back("InitSdk"); }
        void HideFirstScene() override { calls.push_back("HideFirstScene"); }
        void SetGameVersion(const std::string& version) override { calls.push_back("SetGameVersion " + version); }
        void AddHttpManager(engine::GameObject& framework) override {
            // The framework is being started: its first managers are in, the later ones not yet.
            const bool early = framework.GetComponent<game::LuaManager>() != nullptr;
            const bool late = framework.GetComponent<game::LocalDataManager>() != nullptr;
            calls.push_back(std::string("AddHttpManager") + (early && !late ? "" : " out of order"));
        }
    };
    auto services = std::make_shared<Recording>();
    // The recorder has to be installed before StartGame is created, or the first steps would not
    // reach it.
    game::StartupServices::Install(services);
    game::GameConfig* config = engine::GameObject::Create("Config")->AddComponent<game::GameConfig>();
    config->UseAssetBundle = false;
    config->projectVersion = "1.2.3";
    game::LuaMain::Instance();
    engine::GameObject::Create("Boot")->AddComponent<StartGame>();
    Frames(1);
    EXPECT_TRUE(game::GameConfig::IsGameStart());
    EXPECT_EQ(services->calls,
              (std::vector<std::string>{"LoadElementTable", "InitSdk", "AddHttpManager", "SetGameVersion 102003"}));
    // Together with the first frame this makes 16 / 60, about 0.27 s, still short of 0.3 s. Six
    // more frames bring it to about 0.37 s, past the delay.
    Frames(15);  // 0.25 s
    EXPECT_EQ(std::count(services->calls.begin(), services->calls.end(), "HideFirstScene"), 0);
    Frames(6);
    EXPECT_EQ(services->calls.back(), "HideFirstScene") << "0.3 s after the start";
    // The flag is static and TearDown leaves it alone, so it is reset here for the tests that
    // follow.
    game::GameConfig::SetIsGameStart(false);
}

}  // namespace
