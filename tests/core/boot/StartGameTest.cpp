#include <gtest/gtest.h>

#include "core/boot/LuaMain.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/boot/StartGame.h"
#include "core/boot/StartupServices.h"
#include "core/record/UserDataSdk.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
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
            events.push_back(key + " " + MessageCenter::PayloadToJson(payload));
        });
    }
    void TearDown() override {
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
        {"1.2.3", 102003}, {"2.10.7", 210007}, {"0.0.1", 1}, {"3.0", std::nullopt},
        {"1.x.3", std::nullopt}, {"", std::nullopt}, {"1.2.3.4", 102003}, {"99999.0.0", std::nullopt},
    };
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
    Frames(11 * 60);
    engine::Player::SetApplicationFocus(true);
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnAppFocusChange [true]"), 1);
}

}  // namespace
