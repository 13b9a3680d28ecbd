/*
 * Plays the SDK manager through launches, logins, invite links and platform actions, with the
 * device replaced by a recording bridge. An online login takes three steps: Login() registers the
 * callback, LoginAnswer() delivers the platform's reply, and QhKey().OnReply() delivers the
 * switches, after which the callback runs. Fresh() stands for a restart: instances and statics are
 * reset while the stored preferences remain, so tests can tell remembered values from those in
 * memory.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/record/GameUserInfo.h"
#include "core/record/LocalDataManager.h"
#include "engine/AndroidBridge.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "sdk/GFW_QhKey.h"
#include "sdk/GameSDK.h"
#include "sdk/HostText.h"
#include "sdk/ModuleManager.h"
#include "sdk/SDKMgr.h"
#include "sdk/SwMgr.h"
#include "tests/sdk/SdkFixture.h"

using game::SDKMgr;
using game::SwMgr;
using game::UserInfo;

namespace {

class SDKMgrTest : public test::SdkTest {
protected:
    std::vector<UserInfo> completed;

    void SetUp() override {
        SdkTest::SetUp();
        Fresh();
        // The manager's start-up, as the player runs it.
        engine::Application::dataPath = dir.Path().string();
        engine::Resources::SetRoot("");
        dir.Write("Resources/AppConfig/AppConfig.json", R"({"gameId": 1})");
        SDKMgr::Ins().Init();
        // An address that refuses at once: the switch request fails without a network.
        game::GameSDK::GamePlat().SetDomain("localhost:1");
    }
    void TearDown() override {
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        Fresh();
        // Message listeners are global and could otherwise still be called in a later test.
        game::MessageCenter::ClearAll();
        engine::Resources::UnloadAll();
        SdkTest::TearDown();
    }
    // A new run: fresh instances and statics, the preference store kept.
    static void Fresh() {
        SDKMgr::ResetInstance();
        SwMgr::ResetInstance();
        // These are static members, so replacing the instance does not reset them.
        SDKMgr::userId = 0;
        SDKMgr::IsNewUser = 0;
        SDKMgr::channel.clear();
    }
    SDKMgr::LoginCallback Record() {
        return SDKMgr::LoginCallback([this](UserInfo info) { completed.push_back(info); });
    }
    static void LoginAnswer(const nlohmann::json& reply) {
        // Takes the same route as a native callback. Error code 1 means the login succeeded; the
        // refused login below uses 0.
        game::GameSDK::GamePlat().OnCallBack(Callback("login", 1, reply.dump()));
    }
    // Lets a test feed in the switch reply directly, without a server.
    static game::GFW_QhKey& QhKey() { return *game::GameSDK::ModuleMgr().Module<game::GFW_QhKey>(); }
};

TEST_F(SDKMgrTest, FirstOfflineGuestLaunch) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    auto* data = engine::GameObject::Create("Data")->AddComponent<game::LocalDataManager>();
    data->UserInfo()->SetUID(55);
    SDKMgr::Ins().Login(Record(), "");
    ASSERT_EQ(completed.size(), 1u);  // at once, with the saved record's id
    EXPECT_EQ(completed[0].userId, 55);
    EXPECT_EQ(SDKMgr::userId, 55);
    EXPECT_EQ(SDKMgr::Ins().RegisterTime(), game::HostText::Today());
    EXPECT_EQ(engine::PlayerPrefs::GetString("RegisterTime", ""), game::HostText::Today());
    // Offline no test group is chosen or stored, which leaves the choice to the first online
    // login.
    EXPECT_EQ(SDKMgr::Ins().AbTag(), -1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ABTag"));
    EXPECT_EQ(SDKMgr::IsNewUser, 1);
    // The id from the saved record is used for this run but is not stored as the first guest id.
    EXPECT_EQ(SDKMgr::Ins().LocalUserId(), -1);
    EXPECT_EQ(SDKMgr::Ins().deviceImei(), engine::SystemInfo::deviceUniqueIdentifier);
}

TEST_F(SDKMgrTest, OnlineLoginWaitsForTheSwitchesAndKeepsItsAbGroup) {
    engine::LogCapture log;
    SDKMgr::Ins().Login(Record(), "");
    LoginAnswer({{"ret", 1}, {"userId", 12345}, {"token", "tok-secret"}, {"password", "pw-secret"}});
    EXPECT_TRUE(completed.empty());  // waits for the switch blob
    EXPECT_EQ(SDKMgr::userId, 12345);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ABTag", 0), 1);
    EXPECT_EQ(SDKMgr::Ins().LocalUserId(), 12345);
    EXPECT_EQ(SDKMgr::IsNewUser, 1);

    // The switches come from the object under VelmoCfg, while ABcfg is JSON packed into a string.
    QhKey().OnReply(true, R"({"ret":0,"VelmoCfg":{"GameCfg":{"rateType":2}},"ABcfg":"{\"GameCfg\":{}}"})");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].userId, 12345);
    EXPECT_EQ(SwMgr::Ins().RateType, 2);
    EXPECT_TRUE(SwMgr::Ins().loginSuc);
    // The login reply carried both values, and neither may show up in the captured log.
    EXPECT_FALSE(log.Contains("tok-secret"));
    EXPECT_FALSE(log.Contains("pw-secret"));

    // A later launch: the group is read back and never changed; the first guest id stays.
    Fresh();
    completed.clear();
    SDKMgr::Ins().Login(Record(), "");
    // A different user id on purpose: the group and the first guest id must come from the
    // preferences and not from this reply.
    LoginAnswer({{"ret", 1}, {"userId", 12346}});
    QhKey().OnReply(false, "");
    ASSERT_EQ(completed.size(), 1u);  // a failed switch request still completes the login
    EXPECT_EQ(SDKMgr::Ins().AbTag(), 1);
    EXPECT_EQ(SDKMgr::Ins().LocalUserId(), 12345);
}

TEST_F(SDKMgrTest, RefusedAccountLoginIsReportedAsRefusedAlsoWhenBoundBefore) {
    // An old register date makes this a returning player.
    SDKMgr::Ins().SetRegisterTime("20000101");
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound);
        Fresh();
        completed.clear();
        // Set after Fresh(), because the flag has to be on the instance that performs the login. A
        // binding from before must not turn a refusal into a success.
        SDKMgr::Ins().SetFBBinded(bound);
        engine::LogCapture log;
        SDKMgr::Ins().Login(Record(), "facebook");
        game::GameSDK::GamePlat().OnCallBack(Callback("login", 0, "{}"));
        EXPECT_TRUE(completed.empty());
        // This log line would mean that the login went on to the game web step despite the
        // refusal.
        EXPECT_FALSE(log.Contains("gameweb logined"));
    }
    // Offline: no login rather than an empty record.
    Fresh();
    // The guest launch offline falls back on the saved record; a named account does not and leaves
    // the callback uncalled.
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    SDKMgr::Ins().Login(Record(), "facebook");
    EXPECT_TRUE(completed.empty());
}

TEST_F(SDKMgrTest, InviteLinksReachReturningPlayersOnceHoweverManyLogins) {
    SDKMgr::Ins().SetRegisterTime("20000101");
    std::vector<int> invited;
    SDKMgr::Ins().InviteNew(SDKMgr::InviteCallBack([&](int id) { invited.push_back(id); }));
    EXPECT_EQ(Actions().back(), std::make_pair(1139, std::string()));
    // Two logins in a row: if each one added its own listener, the first link below would report
    // 77 twice.
    SDKMgr::Ins().LoginCallBack(true, UserInfo(5), false, {});
    SDKMgr::Ins().LoginCallBack(true, UserInfo(5), false, {});
    ASSERT_EQ(SDKMgr::IsNewUser, 0);
    struct Case {
        const char* path;
        std::vector<int> ids;
    };
    // The number after "inviteID=" is read up to the first character that is not a digit, so "8=9"
    // gives 8. A missing key, no digits or plain letters give no call at all.
    const Case cases[] = {{"a=1&inviteID=77&b=2", {77}},
                          {"a=1&b=2", {}},
                          {"inviteID=", {}},
                          {"inviteID=abc", {}},
                          {"x&inviteID=8=9", {8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        invited.clear();
        game::GameSDK::GamePlat().OnCallBack(Callback("action", 2024, nlohmann::json{{"path", c.path}}.dump()));
        EXPECT_EQ(invited, c.ids);
    }
    invited.clear();
    // The same link is ignored for a new player, although the listener is still registered.
    SDKMgr::IsNewUser = 1;
    game::GameSDK::GamePlat().OnCallBack(Callback("action", 2024, R"({"path":"inviteID=77"})"));
    EXPECT_TRUE(invited.empty());
}

TEST_F(SDKMgrTest, ActionsForScriptsSendTheirIdsAndTexts) {
    struct Case {
        std::function<void()> call;
        // The whole list is compared, so an additional action fails a case just as a missing one
        // does.
        std::vector<std::pair<int, std::string>> sent;
    };
    const std::vector<Case> cases{
        {[] { SDKMgr::ShowToast("hi"); }, {{4, "hi"}}},
        {[] { SDKMgr::Shake(0.5f); }, {{3, "0.5"}}},
        {[] { SDKMgr::ShowAgreement(2); }, {{188, R"({"type":2})"}}},
        {[] { SDKMgr::Ins().SetGameVersion("102003"); }, {{128, R"({"gameVersion":"102003"})"}}},
        {[] {
             // RateType selects what GoAppStore does: 1 sends action 123, 2 opens the application
             // details through 1115, and 3 sends nothing.
             SwMgr::Ins().RateType = 1;
             SDKMgr::GoAppStore();
         },
         {{123, ""}}},
        {[] {
             SwMgr::Ins().RateType = 2;
             SDKMgr::GoAppStore();
         },
         {{1115, R"({"isApplicationDetails":true})"}}},
        {[] {
             SwMgr::Ins().RateType = 3;
             SDKMgr::GoAppStore();
         },
         {}},
        {[] { SDKMgr::Ins().UploadPicture("a\"b", {}); }, {{1132, R"({"uri":"a\"b","type":"picture"})"}}},
        {[] { SDKMgr::SignOut(); }, {{112, ""}}},
        {[] { SDKMgr::DeleteUser(); }, {{409, ""}}},
        {[] { SDKMgr::ShareToSystem(3, ""); },
         {{78,
           R"({"title":"Velmora","descrption":"Play Velmora with me!","way":"3","type":"sys_share","scene":2,"path":"","url":""})"}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Cleared before each case, since the calls recorded by the bridge add up.
        engine::AndroidBridge::ClearCalls();
        cases[i].call();
        EXPECT_EQ(Actions(), cases[i].sent);
    }
}

TEST_F(SDKMgrTest, UploadAndActionResults) {
    std::vector<std::string> uploads, actions;
    SDKMgr::Ins().UploadPicture("u", SDKMgr::UploadCallback([&](bool ok, std::string text) {
                                    uploads.push_back((ok ? "ok " : "no ") + text);
                                }));
    SDKMgr::Ins().SetActionCallback(SDKMgr::ActionCallback(
        [&](std::string m, int code, std::string) { actions.push_back(m + std::to_string(code)); }));
    // One upload request is followed by four results. Those with a ret reach the upload callback,
    // with data on success and msg on failure; text that does not parse and an object without ret
    // are left out. The callback stays registered after its first result.
    for (const char* data : {R"({"ret":1,"data":"url"})", R"({"ret":0,"msg":"too big"})", "not json", R"({"x":1})"})
        game::GameSDK::GamePlat().OnCallBack(Callback("action", 2036, data));
    EXPECT_EQ(uploads, (std::vector<std::string>{"ok url", "no too big"}));
    // The general action callback gets all four results, including the two that the upload
    // callback does not see.
    EXPECT_EQ(actions.size(), 4u);
}

}  // namespace
