/*
 * Checks the traffic between the SDK manager and the platform, the loading of the configuration,
 * and the alpha-test request. Outgoing actions are read back from the recorded bridge calls;
 * answers come in through DeliverMessage, or through QueueAnswer where the caller needs the result
 * at once. The fixture points the data path at an empty temporary directory, so a test decides for
 * itself whether a configuration file exists.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "engine/AndroidBridge.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/GameSDKBehaviour.h"
#include "sdk/HttpProxy.h"
#include "sdk/SDKMgr.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

using engine::AndroidBridge;
using game::SDKMgr;

namespace {

class SdkServicesTest : public test::EngineTest {
protected:
    test::TempDir dir;
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::dataPath = dir.Path().string();
        engine::Resources::SetRoot("");
        // Dropped here and again in TearDown, so that resources loaded from another test's
        // directory do not carry over.
        engine::Resources::UnloadAll();
    }
    void TearDown() override {
        // The unzip test registers a handler that captures a local by reference, so it must be
        // gone before another test sends that message.
        game::MessageCenter::ClearAll();
        engine::Resources::UnloadAll();
        EngineTest::TearDown();
    }
};

TEST_F(SdkServicesTest, ActionsReachThePlatformWithJsonBuiltByTheLibrary) {
    SDKMgr::Ins().HideFirstScene();
    // The quote in the version would break JSON put together by plain concatenation; parsing the
    // argument below gives it back unchanged.
    SDKMgr::Ins().SetGameVersion("102003\"x");
    const auto& calls = AndroidBridge::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"GameSDK", "OnCallBack", "1123", "", "3"}));
    EXPECT_EQ(calls[1].args[2], "128");
    EXPECT_EQ(nlohmann::json::parse(calls[1].args[3])["gameVersion"], "102003\"x");
}

TEST_F(SdkServicesTest, UnzipResultIsDispatchedFromTheNativeCallback) {
    std::vector<bool> results;
    game::MessageCenter::Add(game::MsgKey::OnUnzipResult,
                             [&](game::BaseMsg& msg) { results.push_back((*msg.args)[0].AsBool()); });
    dir.Write("Resources/AppConfig/AppConfig.json", R"({"gameId": 1})");
    SDKMgr::Ins().Init();
    // The manager hears platform results after every module.
    const auto handlers = game::GameSDK::GamePlat().gamePlatEvent.Snapshot();
    // The count is exact, so adding or removing a platform handler means changing it here. The
    // position of the last one matters as well: the manager must come after the modules.
    ASSERT_EQ(handlers->size(), 18u);
    EXPECT_EQ(handlers->back(), game::BaseGamePlat::PlatHandler(&SDKMgr::OnActionBack));
    // Five replies give four results. The code is accepted as number or text, unreadable data
    // counts as false, code 7 sends no message, and the "pay" reply still counts because its code
    // matches.
    const char* replies[] = {R"({"methodName": "action", "errorCode": 2023, "data": "{\"ret\": 1}"})",
                             R"({"methodName": "action", "errorCode": "2023", "data": "{\"ret\": 0}"})",
                             R"({"methodName": "action", "errorCode": 2023, "data": "not json"})",
                             R"({"methodName": "action", "errorCode": 7, "data": ""})",
                             R"({"methodName": "pay", "errorCode": 2023, "data": "{\"ret\": 1}"})"};
    for (const char* r : replies) AndroidBridge::DeliverMessage("GameSDK", "OnCallBack", r);
    // The code decides, whatever the method.
    EXPECT_EQ(results, (std::vector<bool>{true, false, false, true}));
}

TEST_F(SdkServicesTest, InitReadsTheConfigurationAndReportsItsAbsence) {
    {
        // The inner scope ends this capture before the second one starts, so the two runs of Init
        // are judged apart.
        engine::LogCapture log;
        SDKMgr::Ins().Init();
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "Load Sdk AppConfig Error..."));
    }
    // Here gameId is text and appId a number; both must end up as integers.
    dir.Write("Resources/AppConfig/AppConfig.json",
              R"({"appKey": "k", "appId": 7, "gameId": "9", "channel": "c", "secretKey": "s3cret"})");
    engine::LogCapture log;
    SDKMgr::Ins().Init();
    EXPECT_EQ(SDKMgr::appId, 7);
    EXPECT_EQ(SDKMgr::gameId, 9);
    EXPECT_EQ(SDKMgr::channel, "c");
    // The secret reaches the proxy as its salt, but the log of the same run must not show it.
    EXPECT_EQ(game::HttpProxy::serviceSalt, "s3cret");
    EXPECT_NE(game::GameSDKBehaviour::Instace(), nullptr);
    EXPECT_FALSE(log.Contains("s3cret"));
}

TEST_F(SdkServicesTest, AlphaTestCallsBackOnceWhateverHappens) {
    test::HttpServer server;
    server.Handle("/api", [](const test::HttpServer::Request& r) {
        EXPECT_EQ(r.query.at("command"), "6667");
        return test::HttpServer::Response{200, R"({"ret": 1, "data": {"ids": ["a", 5], "dir": "alpha", "o_f": 1}})",
                                          "application/json"};
    });
    server.Serve("/broken", "{nope");
    struct Case {
        std::string url;
        bool hasInfo;
    };
    // Only the first row has a reply that can be read. The others must still call back, with an
    // empty optional, so that a caller waiting for the answer is not left hanging.
    const Case cases[] = {{server.Url() + "/api", true},
                          {server.Url() + "/broken", false},
                          {server.Url() + "/missing", false},
                          {"", false}};
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        game::HttpProxy::ServerUrl = c.url;
        // Counting the calls catches a callback that is missing as well as one that comes twice.
        int calls = 0;
        std::optional<game::AlpTestInfo> got;
        game::HttpProxy::Instance().GetAlphaTest([&](const std::optional<game::AlpTestInfo>& info) {
            ++calls;
            got = info;
        });
        test::TickUntilWebIdle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.has_value(), c.hasInfo);
        if (c.hasInfo) {
            // The ids are a mix of text and numbers in the reply, and the number 5 is handed out
            // as "5".
            EXPECT_EQ(got->ids, (std::vector<std::string>{"a", "5"}));
            EXPECT_EQ(got->dir, "alpha");
            EXPECT_EQ(got->o_f, 1);
        }
    }
    // The address is static and would otherwise still name this test's server after it has
    // stopped.
    game::HttpProxy::ServerUrl.clear();
}

}  // namespace

namespace {

TEST_F(SdkServicesTest, TheSafeAreaReplyIsReadAsPixelsAndLoggedOrTheWholeScreen) {
    // The screen size is shared by the process, so it is put back at the end of the test.
    const int savedWidth = engine::Screen::width;
    const int savedHeight = engine::Screen::height;
    engine::Screen::width = 1080;
    engine::Screen::height = 2400;
    struct Case {
        const char* reply;
        engine::Rect area;
        const char* line;
    };
    // Left and top become x and y, while width and height are taken as given: left 40 and top 80
    // give the origin (40, 80). Without a readable reply the area is the whole screen, 1080 by
    // 2400 from (0, 0).
    const Case cases[] = {
        {R"({"width": 1000, "height": 2200, "top": 80, "bottom": 120, "left": 40, "right": 40})",
         {40.0f, 80.0f, 1000.0f, 2200.0f},
         "safe area = (x=40,y=80,width=1000,height=2200)"},
        {"", {0.0f, 0.0f, 1080.0f, 2400.0f}, "safe area str = "},
        {"{\"width\": 10", {0.0f, 0.0f, 1080.0f, 2400.0f}, "safe area reply is not readable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        engine::LogCapture log;
        // The answer has to be queued before the call, because GetSafeArea returns the area
        // directly instead of calling back.
        AndroidBridge::QueueAnswer("action", c.reply);
        const engine::Rect area = SDKMgr::GetSafeArea();
        EXPECT_EQ(AndroidBridge::Calls().back().args[2], "1143");
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.width, c.area.width);
        EXPECT_EQ(area.height, c.area.height);
        // The raw reply is logged in each case, even when it cannot be parsed.
        EXPECT_TRUE(log.Contains(std::string("safe area str = ") + c.reply));
        EXPECT_TRUE(log.Contains(c.line));
    }
    engine::Screen::width = savedWidth;
    engine::Screen::height = savedHeight;
}

}  // namespace
