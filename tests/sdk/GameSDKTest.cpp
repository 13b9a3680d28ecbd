/*
 * Drives the SDK host from its start through its frames. StartUp parses the JSON configuration and
 * tells the platform the game's id and version; the frames that follow deliver posted native
 * messages, then socket messages, then a limited number of queued calls. The host, the platform
 * and the network object are reached through static accessors, so a test that needs a second start
 * resets them first. Tests that count queued calls run one frame beforehand, which leaves the
 * host's own start behind them.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/platform/Common.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "sdk/App.h"
#include "sdk/GamePlatAndroid.h"
#include "sdk/GamePlatWin.h"
#include "sdk/GameSDK.h"
#include "sdk/GameSDKBehaviour.h"
#include "sdk/NetWork.h"
#include "tests/sdk/SdkFixture.h"

using game::GameSDK;
using game::GameSDKBehaviour;
using game::SDK::Scripts::Utils::Common;
using game::SDK::Scripts::Utils::Debuger;
using game::SDK::Scripts::Utils::LogType;

namespace {

class GameSDKTest : public test::SdkTest {
protected:
    // Counts by object name in the world, because a second host object would not show through
    // Instace(), which gives one pointer.
    static int HostObjects() {
        int count = 0;
        for (const auto& go : engine::World::Get().Objects())
            if (go->name == "GameSDK") ++count;
        return count;
    }
};

TEST_F(GameSDKTest, StartUpTwiceLeavesOneHostAndRunsOnce) {
    engine::LogCapture log;
    GameSDKBehaviour::StartUp(R"({"gameId": 6})", false);
    GameSDKBehaviour* first = GameSDKBehaviour::Instace();
    // The second configuration has to be ignored while a host exists: gameId stays 6 and does not
    // become 9.
    GameSDKBehaviour::StartUp(R"({"gameId": 9})", false);
    Frames(1);
    EXPECT_EQ(GameSDKBehaviour::Instace(), first);
    EXPECT_EQ(HostObjects(), 1);
    EXPECT_EQ(game::App::cfg().gameId, 6);
    EXPECT_EQ(Actions().size(), 4u);  // 152, 127, 128, 11 of the one Init
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "sdk -> 开启日志调试系统"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "sdk -> 启动SDK,SDKVersion : 1.02.000"));
}

TEST_F(GameSDKTest, ParseConfigReadsItsFieldsOverTheDefaults) {
    struct Case {
        const char* text;
        int gameId;
        const char* appId;
        const char* channel;
        int gameVersion;
    };
    // Unreadable or empty text gives the defaults. Types are converted both ways: "7" becomes the
    // number 7 and 1001 becomes the text "1001". Text that is no number, such as "v2", leaves 0,
    // and keys are case-sensitive, so "GameId": 3 leaves gameId at 0.
    const Case cases[] = {
        {"", 0, "0", "test", 0},
        {"not json", 0, "0", "test", 0},
        {R"({"gameId": 7})", 7, "0", "test", 0},
        {R"({"gameId": "7", "appId": 1001, "channel": "gp", "secretKey": "s"})", 7, "1001", "gp", 0},
        {R"({"gameVersion": "v2", "GameId": 3})", 0, "0", "test", 0},
        {R"({"gameVersion": 102003})", 0, "0", "test", 102003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        const game::SDKPlatCfg cfg = GameSDK::ParseConfig(c.text);
        EXPECT_EQ(cfg.gameId, c.gameId);
        EXPECT_EQ(cfg.appId, c.appId);
        EXPECT_EQ(cfg.channel, c.channel);
        EXPECT_EQ(cfg.gameVersion, c.gameVersion);
        EXPECT_EQ(cfg.sdkVersion, "100012");
        // The missing-configuration message belongs to the empty text alone; "not json" ends in
        // the same defaults without it.
        EXPECT_EQ(log.Contains("没有检测到启动配置,启动GameSDK异常,请检查[proCfg]是否赋值"),
                  std::string(c.text).empty());
    }
    // The host's start keeps what it parsed.
    GameSDKBehaviour::StartUp("", false);
    EXPECT_EQ(game::App::cfg().channel, "test");
    EXPECT_EQ(game::App::cfg().sdkVersion, "100012");
    EXPECT_EQ(game::App::cfg().appId, "0");
    EXPECT_EQ(GameSDK::GamePlat().AppId(), "0");
}

TEST_F(GameSDKTest, InitTellsThePlatformTheGameIdAndVersionAsJsonStrings) {
    // The answer has to be in place before StartUp, which asks action 11 while it runs and takes
    // the reply as the channel. No frame is run in this test: the four actions are out by the time
    // StartUp returns.
    AnswerAction(11, "huawei");
    GameSDKBehaviour::StartUp(R"({"gameId": 6, "gameVersion": 102003, "domain": "d.example"})", true);
    const auto actions = Actions();
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0], (std::pair<int, std::string>{152, ""}));
    EXPECT_EQ(actions[1], (std::pair<int, std::string>{127, R"({"gameId":"6"})"}));
    EXPECT_EQ(actions[2], (std::pair<int, std::string>{128, R"({"gameVersion":"102003"})"}));
    EXPECT_EQ(actions[3], (std::pair<int, std::string>{11, ""}));
    // The same action 127 seen at the bridge: receiving object, method, action id and payload all
    // travel as text.
    const auto& call = engine::AndroidBridge::Calls()[1];
    EXPECT_EQ(call.args, (std::vector<std::string>{"GameSDK", "OnCallBack", "127", R"({"gameId":"6"})", "3"}));
    game::BaseGamePlat& plat = GameSDK::GamePlat();
    EXPECT_NE(dynamic_cast<game::GamePlatAndroid*>(&plat), nullptr);
    EXPECT_EQ(plat.PlatName(), "android");
    EXPECT_EQ(plat.Channel(), "huawei");
    EXPECT_EQ(plat.Domain(), "d.example");
}

TEST_F(GameSDKTest, TheLuaFrameworkNameIsTriedOnlyWhenAsked) {
    for (bool isLua : {false, true}) {
        SCOPED_TRACE(isLua);
        // A StartUp on a live host does not run the start again, so without the resets in this
        // loop the round with isLua true would try nothing.
        GameSDK::Reset();
        engine::LogCapture log;
        GameSDKBehaviour::StartUp("{}", isLua);
        // No type of that name resolves here, so an attempt shows up as its failure line, and a
        // missing line means the name was not tried.
        EXPECT_EQ(log.Contains("gamesdk -> init module LuaFramework.Main faild!"), isLua);
        EXPECT_FALSE(log.Contains("success!"));
        engine::Player::Reset();
    }
}

// A framework type that resolves is attached to the host object one frame later.
class FrameWorkProbe : public engine::MonoBehaviour {};

TEST_F(GameSDKTest, AResolvedFrameWorkTypeIsAttachedAFrameLater) {
    engine::ComponentRegistry::Register<FrameWorkProbe>("SdkTest.FrameWorkProbe");
    GameSDKBehaviour::StartUp("{}", false);
    engine::LogCapture log;
    GameSDK::RegisterFrameWork("SdkTest.FrameWorkProbe");
    // The name is registered twice on purpose; the single component counted at the end shows that
    // a duplicate is attached once.
    GameSDK::RegisterFrameWork("SdkTest.FrameWorkProbe");
    GameSDK::StartUpFrameWork();
    EXPECT_TRUE(log.Contains("gamesdk -> init module SdkTest.FrameWorkProbe success!"));
    engine::GameObject* host = GameSDKBehaviour::Instace()->gameObject();
    // Success is logged as soon as the type resolves, yet the component is not on the host until
    // frames have run.
    EXPECT_EQ(host->GetComponent<FrameWorkProbe>(), nullptr);
    Frames(2);
    EXPECT_NE(host->GetComponent<FrameWorkProbe>(), nullptr);
    EXPECT_EQ(host->GetComponents<FrameWorkProbe>().size(), 1u);
}

TEST_F(GameSDKTest, TheFramePumpRunsAtMostFiveQueuedCallsAFrame) {
    GameSDKBehaviour::StartUp("{}", false);
    Frames(1);
    std::vector<int> ran;
    // The index is captured by value because the calls run after the loop has ended. With seven
    // queued, the first frame runs 0 to 4 and the second runs 5 and 6.
    for (int i = 0; i < 7; ++i) Common::ChildThreadCall([&ran, i] { ran.push_back(i); });
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    Frames(1);
    EXPECT_EQ(ran.size(), 7u);
    // A call may queue another without deadlock; the budget still holds.
    Common::ChildThreadCall([&] { Common::ChildThreadCall([&] { ran.push_back(99); }); });
    // One frame is enough for both: the inner call, queued while the outer one runs, is picked up
    // by the same drain and takes the second of its five places.
    Frames(1);
    EXPECT_EQ(ran.back(), 99);
}

TEST_F(GameSDKTest, AFailingQueuedCallEndsThatFramesDrainOnly) {
    GameSDKBehaviour::StartUp("{}", false);
    Frames(1);
    std::vector<int> ran;
    Common::ChildThreadCall([&] { ran.push_back(1); });
    Common::ChildThreadCall([] { throw std::runtime_error("boom"); });
    Common::ChildThreadCall([&] { ran.push_back(3); });
    engine::LogCapture log;
    Frames(1);
    // The failing call is used up and logged, and the drain stops there; the third call stays
    // queued and runs in the next frame, giving {1, 3}.
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "boom"));
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST_F(GameSDKTest, SocketMessagesReachTheModulesBeforeTheQueuedCalls) {
    GameSDKBehaviour::StartUp("{}", false);
    Frames(1);
    std::vector<std::string> order;
    // Kept as a named object because Remove takes the same handler again. It refers to the local
    // `order`, so it has to be unhooked before the test ends.
    const game::NetWork::MsgEvent::Handler heard(
        [&](int cmd, const game::NetWork::Bytes&, int) { order.push_back("net " + std::to_string(cmd)); });
    GameSDK::Net().netMsgEvent.Add(heard);
    // Queued before the socket message arrives, so the expected order comes from the frame's own
    // sequence and not from the time of queueing.
    Common::ChildThreadCall([&] { order.push_back("queued"); });
    GameSDK::Net().EnqueueMessage(3001, {1, 2}, 0);
    Frames(1);
    GameSDK::Net().netMsgEvent.Remove(heard);
    EXPECT_EQ(order, (std::vector<std::string>{"net 3001", "queued"}));
}

TEST_F(GameSDKTest, NativeCallbacksAreLoggedWithTheirSecretsMasked) {
    GameSDKBehaviour::StartUp("{}", false);
    test::PlatRecorder recorder(GameSDK::GamePlat());
    engine::LogCapture log;
    const std::string reply = R"({"ret":1,"userId":5,"password":"hunter2","token":"tk-77"})";
    // DeliverMessage works at once, without a frame. Masking touches the log text alone: the
    // recorder still receives the reply with its password and token unchanged.
    EXPECT_TRUE(engine::AndroidBridge::DeliverMessage("GameSDK", "OnCallBack", Callback("login", 1, reply)));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "回调成功 "));
    EXPECT_FALSE(log.Contains("hunter2"));
    EXPECT_FALSE(log.Contains("tk-77"));
    ASSERT_EQ(recorder.results.size(), 1u);
    EXPECT_EQ(recorder.results[0], "login 1 " + reply);
}

TEST_F(GameSDKTest, ANativeCallbackFromAnotherThreadArrivesInTheNextFrame) {
    GameSDKBehaviour::StartUp("{}", false);
    test::PlatRecorder recorder(GameSDK::GamePlat());
    std::thread native([] { engine::AndroidBridge::PostMessage("GameSDK", "OnCallBack", Callback("pay", 1, "p")); });
    // Joining first guarantees that the message has been posted, so the empty result below proves
    // it waits for the frame and is not merely late.
    native.join();
    EXPECT_TRUE(recorder.results.empty());
    Frames(1);
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"pay 1 p"}));
}

TEST_F(GameSDKTest, TheDesktopTestPlatformIsChosenOnlyInATestBuild) {
    AskForTheDesktopPlatform();
    EXPECT_NE(dynamic_cast<game::GamePlatWin*>(&GameSDK::GamePlat()), nullptr);

    // Reset makes GamePlat() choose again. The request for the desktop platform still stands, and
    // with the flag off it is logged as an error and the Android platform is used.
    GameSDK::Reset();
    GameSDK::testPlatformAllowed = false;
    engine::LogCapture log;
    EXPECT_NE(dynamic_cast<game::GamePlatAndroid*>(&GameSDK::GamePlat()), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "not a test build, so it is refused"));
}

}  // namespace
