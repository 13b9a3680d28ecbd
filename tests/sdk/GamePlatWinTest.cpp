/*
 * Runs the desktop platform against a loopback HTTP server that plays the login services. A login
 * builds its query, the server's handler answers, and the outcome reaches the recorder once
 * TickUntilWebIdle has let the request finish; input refused locally is reported at once, without
 * a request. The desktop platform has to be asked for before StartUp, because plat is cast to it
 * right after. Several tests also search the log for values that must stay masked.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/Prefs.h"
#include "core/util/MD5.h"
#include "sdk/GamePlatWin.h"
#include "sdk/GameSDK.h"
#include "sdk/GameSDKBehaviour.h"
#include "sdk/SdkSettings.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/HttpServer.h"

using game::GamePlatWin;
using game::GameSDK;
using game::SDK::Scripts::Utils::MD5;

namespace {

// Parsing this reply stores its user name and password, which turns later logins from guest "1"
// into "2". The "&" in the password would split a query if it were sent unescaped.
constexpr const char* kReply = R"({"ret":1,"userId":12,"token":"t","time":99,"username":"ann","password":"pw&2"})";

class GamePlatWinTest : public test::SdkTest {
protected:
    test::HttpServer server;
    GamePlatWin* plat = nullptr;
    // The login handler notes a wrong sign here and still answers, so the test itself reports the
    // mismatch.
    std::vector<std::string> signProblems;

    void SetUp() override {
        SdkTest::SetUp();
        AskForTheDesktopPlatform();
        StartWith("");
    }
    // The credentials are a raw piece of JSON placed before the closing brace, so a non-empty
    // value has to begin with a comma.
    void StartWith(const std::string& credentials) {
        // The domain puts every service host on the loopback server ("webgame.localhost").
        game::GameSDKBehaviour::StartUp(R"({"gameId": 6, "gameVersion": 3, "channel": "ch&x", "appKey": "ak",
            "domain": "localhost:)" + std::to_string(server.Port()) +
                                            "\"" + credentials + "}",
                                        false);
        // The cast gives null when start-up picked another platform, and the assertion reports
        // that here.
        plat = dynamic_cast<GamePlatWin*>(&GameSDK::GamePlat());
        ASSERT_NE(plat, nullptr);
        // The service side of the web login: it recomputes the sign from the query it got.
        server.Handle("/user/h5Login", [this](const test::HttpServer::Request& r) {
            const auto& q = r.query;
            // Values are joined without separators in the alphabetical order of their parameter
            // names, with the app key last. A guest login has empty pwd and username, so its input
            // is "ch&x", "6", "3", "1", the time and "ak". The query is already decoded here, so
            // the sign covers the unescaped channel.
            const std::string sign = MD5::GetMD5(q.at("channel") + q.at("gameId") + q.at("gameVersion") +
                                                 q.at("guest") + q.at("pwd") + q.at("time") + q.at("username") + "ak");
            if (sign != q.at("sign")) signProblems.push_back("sign of " + q.at("guest"));
            return test::HttpServer::Response{200, kReply, "application/json"};
        });
    }
    // Returns the newest request whatever its path, or a blank one when none has arrived.
    test::HttpServer::Request LastLogin() const {
        const auto requests = server.Requests();
        return requests.empty() ? test::HttpServer::Request{} : requests.back();
    }
};

TEST_F(GamePlatWinTest, WithoutCredentialsTheWebLoginIsAGuestLogin) {
    test::PlatRecorder recorder(*plat);
    game::SDK::Scripts::Utils::Debuger::SetLogType(game::SDK::Scripts::Utils::LogType::debug);
    engine::LogCapture log;
    plat->Login(false, "default");
    test::TickUntilWebIdle();
    const auto request = LastLogin();
    EXPECT_EQ(request.path, "/user/h5Login");
    EXPECT_EQ(request.query.at("guest"), "1");
    EXPECT_EQ(request.query.at("channel"), "ch&x");  // escaped: no parameter of its own
    EXPECT_EQ(request.query.count("x"), 0u);
    EXPECT_EQ(request.query.at("username"), "");
    EXPECT_EQ(request.query.at("pwd"), "");
    // The streamed element is evaluated only when the check fails, and then the list has at least
    // one entry.
    EXPECT_TRUE(signProblems.empty()) << signProblems[0];
    EXPECT_TRUE(log.Contains("plat -> 新游客登录"));
    EXPECT_TRUE(log.Contains("platform -> req login web url = http://webgame.localhost:"));
    // The fields in their order, each value escaped, sign and pwd masked in the log.
    EXPECT_TRUE(log.Contains("/user/h5Login?guest=1&channel=ch%26x&gameId=6&gameVersion=3&time="));
    EXPECT_TRUE(log.Contains("&sign=******&username=&pwd=******"));
    EXPECT_TRUE(log.Contains("platform -> web login back = True"));
    // The server's answer contains this password as well, so the check also covers how the reply
    // is logged.
    EXPECT_FALSE(log.Contains("pw&2"));
    ASSERT_EQ(recorder.results.size(), 1u);
    EXPECT_EQ(recorder.results[0], std::string("login 1 ") + kReply);

    // The reply's user, token and time make the base query.
    EXPECT_EQ(plat->DoAction(game::platActionID::actionGet_WebCommomUrlStr, ""),
              "userId=12&gameId=6&chargeGameId=6&gameVersion=3&appId=0&supportType=1&channel=ch%26x&apkVersion=100010"
              "&sdkVersion=100010&device=iphone-X&imei=&imsi=0&iccid=0&carrier=0&osInfo=&network=WIFI&radius=0"
              "&latitude=0&lontitude=0&token=t&time=99");
    // On this platform the base query is the same text that the action returns.
    EXPECT_EQ(plat->BaseUrl(), plat->DoAction(game::platActionID::actionGet_WebCommomUrlStr, ""));
}

TEST_F(GamePlatWinTest, StoredCredentialsSendTheKeyedHashNeverThePassword) {
    plat->ParseLoginMsg(kReply);  // stores ann / pw&2
    plat->Login(false, "default");
    test::TickUntilWebIdle();
    const auto request = LastLogin();
    // The credentials stored by the parse above are enough to leave the guest login; no setting is
    // needed.
    EXPECT_EQ(request.query.at("guest"), "2");
    EXPECT_EQ(request.query.at("username"), "ann");
    EXPECT_EQ(request.query.at("pwd"), MD5::GetMD5(game::SdkSettings::Current().platPwdKey + "pw&2"));
    EXPECT_EQ(request.query.at("pwd").size(), 32u);
    EXPECT_TRUE(signProblems.empty()) << signProblems[0];
    for (const auto& r : server.Requests()) EXPECT_EQ(r.body.find("pw&2"), std::string::npos);
}

TEST_F(GamePlatWinTest, ConfiguredCredentialsAndAKeySettingAreUsed) {
    // SetUp has already started the SDK without credentials, so the state is reset and the desktop
    // platform asked for again before the second start.
    engine::Player::Reset();
    AskForTheDesktopPlatform();
    StartWith(R"(, "userName": "cfg-user", "pwd": "cfg-pw", "platPwdKey": "00112233445566ff")");
    plat->Login(false, "default");
    test::TickUntilWebIdle();
    const auto request = LastLogin();
    EXPECT_EQ(request.query.at("guest"), "2");
    EXPECT_EQ(request.query.at("username"), "cfg-user");
    // The configured key stands directly before the password in the hashed text, with nothing
    // between them.
    EXPECT_EQ(request.query.at("pwd"), MD5::GetMD5("00112233445566ffcfg-pw"));
    EXPECT_TRUE(signProblems.empty()) << signProblems[0];
}

TEST_F(GamePlatWinTest, AFailedWebLoginIsAFailedLoginResult) {
    test::PlatRecorder recorder(*plat);
    server.FailNext("/user/h5Login", 500);
    plat->Login(false, "default");
    test::TickUntilWebIdle();
    // An HTTP error gives code 0 with empty data, the same result as a login refused before
    // sending.
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"login 0 "}));
}

TEST_F(GamePlatWinTest, TheAccountLoginSignsItsQueryWithTheAccountKey) {
    // Declared outside the handler so that the log can be searched for the sign afterwards.
    std::string sign;
    server.Handle("/v3/uroute/login/pc", [&](const test::HttpServer::Request& r) {
        const auto& q = r.query;
        // Unlike the web login, this sign covers names with their values, in a fixed order and
        // without "&" between them, and ends with the account key.
        sign = MD5::GetMD5("username=" + q.at("username") + "password=" + q.at("password") + "ms=" + q.at("ms") +
                           "secretKey=" + game::SdkSettings::Current().accountSignKey);
        EXPECT_EQ(q.at("sign"), sign);
        EXPECT_EQ(q.at("chargeGameId"), "6");
        return test::HttpServer::Response{200, R"({"ret":0})", "application/json"};
    });
    test::PlatRecorder recorder(*plat);
    engine::LogCapture log;
    plat->accountLogin("bob", "p=1&x");
    test::TickUntilWebIdle();
    ASSERT_EQ(server.Hits("/v3/uroute/login/pc"), 1);
    // The password arrives as it was typed, so its "=" and "&" were escaped on the way.
    EXPECT_EQ(LastLogin().query.at("password"), "p=1&x");
    EXPECT_TRUE(log.Contains("platform account login sUrl=http://account.localhost:"));
    // This is how the password begins once escaped, the form it would have in a logged address.
    EXPECT_FALSE(log.Contains("p%3D1"));
    EXPECT_FALSE(log.Contains(sign));
    EXPECT_EQ(recorder.results, (std::vector<std::string>{R"(login 0 {"ret":0})"}));

    recorder.results.clear();
    // An empty user name is refused on the spot: the result is there without a tick, and the hit
    // count stays at 1.
    plat->accountLogin("", "pw");
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"login 0 "}));
    EXPECT_EQ(server.Hits("/v3/uroute/login/pc"), 1);
}

TEST_F(GamePlatWinTest, PaymentsAndTheBindActionAnswerAtOnce) {
    test::PlatRecorder recorder(*plat);
    plat->Paay(R"({"price":6})");
    EXPECT_EQ(recorder.results, (std::vector<std::string>{R"(pay 1 {"price":6})"}));
    EXPECT_EQ(plat->DoAction(game::platActionID::action_XWBind, ""), "");
    // The bind action answers through the event and returns an empty text, whereas the channel
    // action below returns its answer directly.
    EXPECT_EQ(recorder.results.back(), R"(action 135 {"ret":1,"wxAppId":"appId"})");
    EXPECT_EQ(plat->DoAction(game::platActionID::actionGetChannelId, ""), "ch&x");
    EXPECT_EQ(plat->DoAction(game::platActionID::action_ShowAdvert, "{}"), "");
    game::SDK::Scripts::Utils::Debuger::SetLogType(game::SDK::Scripts::Utils::LogType::debug);
    engine::LogCapture log;
    EXPECT_EQ(plat->DoAction(1132, R"({"uri":"u","type":"picture","token":"tk9"})"), "");
    EXPECT_TRUE(log.Contains("platform -> action = 1132,msg = "));
    EXPECT_FALSE(log.Contains("tk9"));
    // None of the requests above went through the native bridge.
    EXPECT_TRUE(engine::AndroidBridge::Calls().empty());
}

TEST_F(GamePlatWinTest, ThePhoneLoginsAskTheAccountService) {
    server.Handle("/v3/uroute/login/mobile", [](const test::HttpServer::Request&) {
        return test::HttpServer::Response{200, "{}", "application/json"};
    });
    test::PlatRecorder recorder(*plat);
    engine::LogCapture log;
    plat->phoneLogin("13800000000", "");
    // An empty code fails before any request is made.
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"login 0 "}));
    EXPECT_EQ(server.Hits("/v3/uroute/login/mobile"), 0);

    plat->phoneLogin("13800000000", "4321");
    test::TickUntilWebIdle();
    auto q = LastLogin().query;
    EXPECT_EQ(q.at("mobile"), "13800000000");
    EXPECT_EQ(q.at("vercode"), "4321");
    EXPECT_EQ(q.at("action"), "vercode");
    EXPECT_EQ(q.at("appType"), "wirl_pc");
    EXPECT_TRUE(log.Contains("&vercode=******&"));
    EXPECT_FALSE(log.Contains("4321"));
    // The service answered without "ret" 1: a failed login.
    EXPECT_EQ(recorder.results.back(), "login 0 {}");

    // The token login shares the address of the code login and differs by its "action" value. An
    // empty mobile number is allowed here.
    plat->phoneSshLogin("", "k3y", "100", "12", "ann");
    test::TickUntilWebIdle();
    q = LastLogin().query;
    EXPECT_EQ(q.at("mobile"), "");
    EXPECT_EQ(q.at("action"), "token");
    EXPECT_EQ(q.at("key"), "k3y");
    EXPECT_EQ(q.at("username"), "ann");
    EXPECT_FALSE(log.Contains("k3y"));
    plat->phoneSshLogin("1", "k", "", "12", "ann");
    // An empty third argument is refused locally, so only the two earlier logins were counted.
    EXPECT_EQ(server.Hits("/v3/uroute/login/mobile"), 2);
}

TEST_F(GamePlatWinTest, TheUrlTableJoinsSchemeHostLabelDomainAndPath) {
    // Replaces the loopback domain from SetUp; scheme and host label come from each table entry,
    // so "login" uses http and "gamewebLogin" https.
    plat->SetDomain("d.example");
    EXPECT_EQ(plat->GetUrl("connServerCfg"), "https://webgame.d.example/game/mobile/gameCenter/getConnServerCfg");
    EXPECT_EQ(plat->GetUrl("login"), "http://webgame.d.example/user/h5Login");
    EXPECT_EQ(plat->GetUrl("gamewebLogin"), "https://gameweb.d.example/userInfo/login");
    EXPECT_EQ(plat->GetUrl("gameUnifySw"), "https://api.d.example/v3/groute/stat/gameParams");
    EXPECT_EQ(plat->GetUrl("bandQuery"), "http://api.d.example/micro/wx/bandQuery");
    // Names are matched with their case, and one that is not in the table gives an empty address.
    EXPECT_EQ(plat->GetUrl("Login"), "");
    EXPECT_EQ(plat->GetUrlByBaseInfo("redpackgenerate"), "https://gameweb.d.example/redpack/generate?");
    // The question mark is appended even when the name is unknown.
    EXPECT_EQ(plat->GetUrlByBaseInfo("nope"), "?");
    engine::LogCapture log;
    // Before any reply was parsed, a lookup gives null and logs nothing; after one, an absent key
    // still gives null but is logged.
    EXPECT_TRUE(plat->GetPlayerInfoByKey("key").is_null());
    EXPECT_EQ(log.Entries().size(), 0u);
    plat->ParseLoginMsg(R"({"ret":1,"key":"rk"})");
    EXPECT_EQ(plat->GetPlayerInfoByKey("key"), "rk");
    EXPECT_TRUE(plat->GetPlayerInfoByKey("absent").is_null());
    EXPECT_TRUE(log.Contains("playinfo is not exist absent"));
}

}  // namespace
