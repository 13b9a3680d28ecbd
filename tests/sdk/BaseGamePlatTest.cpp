/*
 * Drives the shared platform layer from its native side: callback JSON goes into OnCallBack, or a
 * login reply straight into ParseLoginMsg, and the tests compare what reaches a recorder, the
 * player record and the outgoing bridge calls. The native answers are scripted before StartUp, and
 * the bridge's call list is cleared after it. Tests that count calls rely on that order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/Prefs.h"
#include "sdk/CredentialStore.h"
#include "sdk/GamePlatAndroid.h"
#include "sdk/GameSDK.h"
#include "sdk/GameSDKBehaviour.h"
#include "tests/sdk/SdkFixture.h"

using game::BaseGamePlat;
using game::GameSDK;

namespace {

class BaseGamePlatTest : public test::SdkTest {
protected:
    BaseGamePlat* plat = nullptr;
    void SetUp() override {
        SdkTest::SetUp();
        // Action 11 answers the channel and action 59 the base query; the login test reads them
        // back through Channel() and BaseUrl().
        AnswerAction(11, "official");
        AnswerAction(59, "userId=5&token=t");
        game::GameSDKBehaviour::StartUp(R"({"gameId": 6, "domain": "example.com"})", false);
        plat = &GameSDK::GamePlat();
        // Drops the calls made during start-up, so index 0 of the list is the test's own first
        // request.
        engine::AndroidBridge::ClearCalls();
    }
};

TEST_F(BaseGamePlatTest, CallbackCodesReadAsNumbersOrTexts) {
    struct Case {
        nlohmann::json errorCode;
        const char* methodName;
        // Written as kind, code and data with a space between, the form in which the recorder
        // keeps a result.
        const char* raised;  // empty: ignored
    };
    // A code may be an integer or a text holding one; "x", 1.5 and null raise nothing. The method
    // name picks the kind of result, so a failed switchAccount comes out as a login, and an
    // unknown name is dropped even with a valid code.
    const Case cases[] = {
        {1, "pay", "pay 1 d"},
        {"1", "pay", "pay 1 d"},
        {2, "pay", "pay 2 d"},
        {"x", "pay", ""},
        {1.5, "pay", ""},
        {nullptr, "pay", ""},
        {0, "switchAccount", "login 0 d"},
        {2024, "action", "action 2024 d"},
        {1, "other", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorCode.dump() + " " + c.methodName);
        test::PlatRecorder recorder(*plat);
        plat->OnCallBack(Callback(c.methodName, c.errorCode, "d"));
        // An ignored row expects an empty list, so a result of any other kind fails it too.
        const std::vector<std::string> expected =
            *c.raised ? std::vector<std::string>{c.raised} : std::vector<std::string>{};
        EXPECT_EQ(recorder.results, expected);
    }
    // Text that is no JSON, and an object without an error code, are dropped without throwing.
    test::PlatRecorder recorder(*plat);
    plat->OnCallBack("not json");
    plat->OnCallBack(R"({"methodName": "pay", "data": "d"})");
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(BaseGamePlatTest, ALoginResultRefreshesChannelAndBaseQueryFirst) {
    test::PlatRecorder recorder(*plat);
    // The stale value shows that Channel() afterwards comes from a new native answer and not from
    // what was held before.
    plat->SetChannel("stale");
    plat->OnCallBack(Callback("login", 1, R"({"ret": 0})"));
    // The callback's code is 1 but the result is 0: once a reply is parsed, its "ret" decides.
    EXPECT_EQ(recorder.results, (std::vector<std::string>{R"(login 0 {"ret": 0})"}));
    EXPECT_EQ(plat->Channel(), "official");
    EXPECT_EQ(plat->BaseUrl(), "userId=5&token=t");
    const auto actions = Actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].first, 11);
    EXPECT_EQ(actions[1].first, 59);
    // A switch result reaches the modules as a login.
    plat->OnCallBack(Callback("switchAccount", 1, R"({"ret": 1, "userId": 8})"));
    EXPECT_EQ(recorder.results.back(), R"(login 1 {"ret": 1, "userId": 8})");
    EXPECT_EQ(plat->UserID(), 8);
}

TEST_F(BaseGamePlatTest, LoginRepliesFillThePlayerRecord) {
    struct Case {
        const char* reply;
        int result;
        int userId;
        const char* nickName;
        int gender;
    };
    // Each row builds on the record the rows above left.
    const Case cases[] = {
        {R"({"ret": 1, "userId": 1234567})", 1, 1234567, "玩家34567", 0},
        {R"({"ret": 1, "userId": 42, "gender": "F"})", 1, 42, "玩家42", 0},
        {R"({"ret": 1, "gender": "M", "accountName": "acc"})", 1, 42, "acc", 1},
        {R"({"ret": 1, "nickName": "Nick", "accountName": "acc"})", 1, 42, "Nick", 1},
        {R"({"ret": "1", "userId": "77", "nickName": ""})", 1, 77, "玩家77", 1},
        {R"({"ret": 2, "userId": 5})", 0, 77, "玩家77", 1},
        {R"({"userId": 5})", 0, 77, "玩家77", 1},
        {"[1]", 0, 77, "玩家77", 1},
        {R"({"ret": 1, "userId": "abc"})", 1, 0, "玩家0", 1},
    };
    // The name falls back from nickName to accountName and then to 玩家 with at most the last five
    // digits of the id, so 1234567 gives 玩家34567 and 42 gives 玩家42. Fields left out keep their
    // value, as the gender does in the fifth row. A "ret" that is missing or not 1, or a reply
    // that is no object, returns 0 and leaves the record alone. An id that is no number reads as
    // 0, yet the login still succeeds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(plat->ParseLoginMsg(c.reply), c.result);
        const game::UserInfo user = plat->PlatUserInfo();
        EXPECT_EQ(user.userId, c.userId);
        EXPECT_EQ(user.nickName, c.nickName);
        EXPECT_EQ(user.gender, c.gender);
    }
    EXPECT_EQ(plat->ParseLoginMsg(R"({"ret":1,"token":"tk","time":1700000000,"icon":3,"iconUrl":"u","platCoin":"2.5",
                                     "platId":"fb","deviceToken":"dt"})"),
              1);
    // One time value fills both Time() and timeExpire, and platCoin is accepted as text.
    // GetPlayerInfoByKey goes by the reply's own field name, so the picture is found under
    // "iconUrl", not "picUrl".
    const game::UserInfo user = plat->PlatUserInfo();
    EXPECT_EQ(plat->Token(), "tk");
    EXPECT_EQ(plat->Time(), 1700000000);
    EXPECT_EQ(user.timeExpire, 1700000000);
    EXPECT_EQ(user.headIndex, 3);
    EXPECT_EQ(user.picUrl, "u");
    EXPECT_FLOAT_EQ(user.platCoin, 2.5f);
    EXPECT_EQ(user.fbId, "fb");
    EXPECT_EQ(user.deviceToken, "dt");
    EXPECT_EQ(plat->GetPlayerInfoByKey("iconUrl"), "u");
}

TEST_F(BaseGamePlatTest, AReturnedPasswordIsStoredEncryptedNeverInClear) {
    EXPECT_EQ(plat->ParseLoginMsg(R"({"ret": 1, "username": "ann", "password": "s3cr3t-pw"})"), 1);
    // The two halves part here: the user name is kept in the preferences, while the password goes
    // to the credential store and its preference entry stays empty.
    EXPECT_EQ(game::SDK::Scripts::Utils::Prefs::GetItem("plat_username", ""), "ann");
    EXPECT_EQ(game::SDK::Scripts::Utils::Prefs::GetItem("plat_password", ""), "");
    EXPECT_EQ(game::CredentialStore::Get("plat_password"), "s3cr3t-pw");
    for (const char* file : {"credentials.json", "credential.key", "prefs.db"})
        EXPECT_EQ(test::ReadFile(dir.Path() / file).find("s3cr3t-pw"), std::string::npos) << file;
    // An empty password leaves the stored one alone.
    plat->ParseLoginMsg(R"({"ret": 1, "password": ""})");
    EXPECT_EQ(game::CredentialStore::Get("plat_password"), "s3cr3t-pw");
}

TEST_F(BaseGamePlatTest, TheLoginTypeTableFollowsActionOneFiftyTwo) {
    AnswerAction(152, R"({"loginsdk": ["wx_88", "fb_88", "mystery", "wx_88"]})");
    plat->RegisterLoginType();
    // The table starts with "default" and follows the answer's order; the unknown "mystery" and
    // the second "wx_88" add nothing, so four names leave two entries.
    EXPECT_EQ(plat->GetLoginTypes(), (std::vector<std::string>{"default", "wx_88", "fb_88"}));
    // Looking up a type that was not registered gives the default entry.
    EXPECT_EQ(plat->GetLoginType("mystery").type(), "default");
    EXPECT_EQ(plat->GetLoginType("fb_88").param(), "FB_LOGIN");

    engine::AndroidBridge::ClearCalls();
    plat->Login(false, "fb_88");
    plat->Login(false, "mystery");
    const auto& calls = engine::AndroidBridge::Calls();
    ASSERT_EQ(calls.size(), 2u);
    // A registered type goes out as an action, here 88 with its parameter, while an unknown one
    // falls back to the plain login call.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"GameSDK", "OnCallBack", "88", "FB_LOGIN", "3"}));
    EXPECT_EQ(calls[1].method, "login");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"GameSDK", "OnCallBack", "0"}));

    // Registering again rebuilds the table, so the earlier entries must not survive an empty
    // answer, broken text or a "loginsdk" that is a single text instead of a list.
    for (const char* answer : {"", "not json", R"({"loginsdk": "wx_88"})"}) {
        SCOPED_TRACE(answer);
        AnswerAction(152, answer);
        plat->RegisterLoginType();
        EXPECT_EQ(plat->GetLoginTypes(), (std::vector<std::string>{"default"}));
    }
}

TEST_F(BaseGamePlatTest, NativeRequestsNameTheHostAndTheirCallbackIds) {
    plat->QhAccount("default");
    plat->Paay(R"({"id":1})");
    const auto& calls = engine::AndroidBridge::Calls();
    // QhAccount makes two calls, action 112 and then switchAccount, and Paay adds the third. The
    // first two arguments name the object and method that receive the callback; the last is the
    // callback id: 0 for login, 1 for switchAccount, 2 for pay, 3 for action.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"GameSDK", "OnCallBack", "112", "", "3"}));
    EXPECT_EQ(calls[1].method, "switchAccount");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"GameSDK", "OnCallBack", "1"}));
    EXPECT_EQ(calls[2].method, "pay");
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"GameSDK", "OnCallBack", R"({"id":1})", "2"}));
    // The native action answers at once; a queued answer comes before the set one.
    engine::AndroidBridge::QueueAnswer("action", "imei-1");
    EXPECT_EQ(plat->DoAction(10, ""), "imei-1");
    EXPECT_EQ(plat->DoAction(11, ""), "official");
    // A native call that fails is swallowed and answers the empty text.
    engine::AndroidBridge::SetAnswer(
        "action", [](const std::vector<std::string>&) -> std::string { throw std::runtime_error("no activity"); });
    EXPECT_EQ(plat->DoAction(10, ""), "");
}

TEST_F(BaseGamePlatTest, EventOneThirtyOneIsALoginResultFirst) {
    test::PlatRecorder recorder(*plat);
    // The login reply is a JSON text inside the "msg" of another JSON text, so it has to be
    // decoded separately after the event's data.
    const std::string data = nlohmann::json{{"code", 1}, {"msg", R"({"ret":1,"userId":31})"}}.dump();
    engine::LogCapture log;
    plat->OnCallBack(Callback("action", 131, data));
    // The login is raised before the event, and the event still carries its whole data unchanged.
    EXPECT_EQ(recorder.results, (std::vector<std::string>{R"(login 1 {"ret":1,"userId":31})", "action 131 " + data}));
    EXPECT_EQ(plat->UserID(), 31);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "ysdk result: 1"));

    recorder.results.clear();
    plat->OnEventBack(131, "broken");
    // Broken data still gives both results in the same order. The login has code 0 and empty data,
    // hence the trailing space.
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"login 0 ", "action 131 broken"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "parse 131 error:"));
}

}  // namespace
