/*
 * Drives HttpProxy end to end against a local service and checks both the queries it sends and the
 * way it reacts to reply codes. A call turns into a signed request with a command number, the
 * reply's ret member is judged into a code, and that code can trigger a new login or count as a
 * failure. Data added with AddUpdata is collected and uploaded as one batch by a pump that runs
 * with the frames. The proxy reads its address, salt and user from static state, so the fixture
 * sets these up before each test and clears them afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/timers/Timer.h"
#include "core/util/MD5.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "sdk/HttpManager.h"
#include "sdk/HttpProxy.h"
#include "sdk/SDKMgr.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/HttpServer.h"

using game::HttpProxy;

namespace {

// The web API against a loopback service; the HTTP component drives the pump each frame.
class HttpProxyTest : public test::SdkTest {
protected:
    test::HttpServer server;
    // The handler reads this when a request arrives, so a test that changes it changes the answers
    // to later requests.
    std::string reply = R"({"ret":1})";

    void SetUp() override {
        SdkTest::SetUp();
        // A new proxy keeps login state, fail count and queued data of an earlier test out of this
        // one.
        HttpProxy::ResetInstance();
        engine::GameObject::Create("LuaMain")->AddComponent<game::LuaFramework::HttpManager>();
        server.Handle("/api", [this](const test::HttpServer::Request&) {
            return test::HttpServer::Response{200, reply, "application/json"};
        });
        HttpProxy::ServerUrl = server.Url() + "/api";
        HttpProxy::serviceSalt = "0123456789abcdef0123456789abcdef";
        game::SDKMgr::userId = 42;
        game::SDKMgr::openId = "open-1";
        game::SDKMgr::Ins().SetDeviceImei("imei-1");
    }
    // Clock shift, reachability and the static settings outlive the fixture, so they are put back
    // here before the base class tears down.
    void TearDown() override {
        game::SDK::Scripts::Utils::Timer::ResetClockShift();
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        HttpProxy::ResetInstance();
        HttpProxy::ServerUrl.clear();
        HttpProxy::serviceSalt.clear();
        game::SDKMgr::userId = 0;
        game::SDKMgr::openId.clear();
        SdkTest::TearDown();
    }
    static HttpProxy& Proxy() { return HttpProxy::Instance(); }
    static void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame count. Without it, a product that lands just
        // below a whole number, as 4.8 * 10 may in float, would lose a frame.
        Frames(static_cast<int>(s * 10.0f + 0.5f), 0.1f);
        test::TickUntilWebIdle(50, 0.01f);
    }
    // Returns copies of the requests with this command in the order the server recorded them. The
    // count check comes first because at() throws when the key is missing.
    std::vector<test::HttpServer::Request> Commands(const std::string& command) const {
        std::vector<test::HttpServer::Request> out;
        for (const auto& r : server.Requests())
            if (r.query.count("command") && r.query.at("command") == command) out.push_back(r);
        return out;
    }
};

// Judge lets 1, -2 and -3 through and turns everything else into -1. It must parse the JSON: a
// text search for "ret":1 would also accept 10 or the nested ret, and a ret that is a string or a
// text that is not JSON does not count.
TEST_F(HttpProxyTest, ReplyCodeComesFromTheParsedRetMember) {
    const std::pair<const char*, int> cases[] = {
        {R"({"ret":1})", 1},
        {R"({"ret": 1})", 1},
        {R"({"ret":10})", -1},
        {R"({"ret":-2})", -2},
        {R"({"ret":-3})", -3},
        {R"({"ret":0,"data":{"ret":1}})", -1},
        {R"({"ret":1,"x":{"ret":-3}})", 1},
        {R"({"ret":"1"})", -1},
        {"", -1},
        {"ret:1", -1},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(game::Net::BaseSend::Judge(text), code) << text;
}

// Four calls share one callback and must each hand over the raw reply text. BindFaceBook and
// VisitFeelSend must not run their callbacks, and no 3004 request may arrive.
TEST_F(HttpProxyTest, RequestsAreSignedAndCarryTheirFieldsEscaped) {
    std::vector<std::string> texts;
    auto keep = [&](const std::string& t) { texts.push_back(t); };
    Proxy().VisitSend(7, 20, keep);
    Proxy().LetterInfoSend("1,2", keep);
    Proxy().DelSpoofInfo(keep);
    Proxy().SpoofInfoSend(9, "a&b=c", keep);
    // The empty callback shows that a request is sent even if nobody listens for its reply.
    Proxy().Send(3020, "x=1", {});
    bool called = false;
    Proxy().BindFaceBook(1, "f", [&](const std::string&) { called = true; });
    Proxy().VisitFeelSend(1, 2, [&](bool, int) { called = true; });
    test::TickUntilWebIdle();
    EXPECT_FALSE(called);
    EXPECT_EQ(texts, (std::vector<std::string>(4, reply)));

    const auto visits = Commands("3003");
    ASSERT_EQ(visits.size(), 1u);
    const auto& q = visits[0].query;
    // The signature is the MD5 of the sent time, the user id and the salt, joined in that order
    // without separators.
    EXPECT_EQ(q.at("token"), game::SDK::Scripts::Utils::MD5::GetMD5(q.at("time") + "42" + HttpProxy::serviceSalt));
    EXPECT_EQ(q.at("time").size(), 13u);  // milliseconds
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"open_id", "open-1"},
                                                                                     {"test", "1"},
                                                                                     {"userId", "42"},
                                                                                     {"imei", "imei-1"},
                                                                                     {"visitUserId", "7"},
                                                                                     {"limitlevel", "20"}})
        EXPECT_EQ(q.at(key), value) << key;
    EXPECT_TRUE(q.count("rand"));
    // The caller passes a bare list of ids, and the proxy adds the brackets that make it a JSON
    // array.
    EXPECT_EQ(Commands("3009").at(0).query.at("type"), "[1,2]");
    auto spoofs = Commands("3007");
    ASSERT_EQ(spoofs.size(), 2u);
    // Both calls use command 3007 and may reach the server in either order, so the delType 1
    // request is moved to the front before the checks.
    if (spoofs[0].query.at("delType") != "1") std::swap(spoofs[0], spoofs[1]);
    EXPECT_EQ(spoofs[0].query.at("delType"), "1");
    EXPECT_FALSE(spoofs[0].query.count("otherUserId"));
    EXPECT_EQ(spoofs[1].query.at("delType"), "0");
    // The server has decoded the query, so getting "a&b=c" back in one field proves that it was
    // escaped on the way out.
    EXPECT_EQ(spoofs[1].query.at("tempSpoofInfo"), "a&b=c");
    EXPECT_EQ(Commands("3020").at(0).query.at("x"), "1");
    EXPECT_TRUE(Commands("3004").empty());
}

// One pass has a network but no user, the other a user but no network. Both must answer with an
// empty text and -1.
TEST_F(HttpProxyTest, NoUserOrNoNetworkAnswersAtOnceWithoutARequest) {
    for (bool noNet : {false, true}) {
        SCOPED_TRACE(noNet ? "no network" : "no user");
        game::SDKMgr::userId = noNet ? 42 : 0;
        engine::Application::internetReachability = noNet ? engine::NetworkReachability::NotReachable
                                                          : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        std::vector<std::pair<std::string, int>> got;
        // The qualified name calls the base class version directly, whatever the login sender
        // itself defines as Send.
        Proxy().loginSend().BaseSend::Send(
            3003, "", [&](const std::string& t, int c, const nlohmann::json*) { got.emplace_back(t, c); }, false);
        // No frame has run since the call, so the callback must have been made inside Send.
        EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"", -1}}));
    }
    test::TickUntilWebIdle();
    EXPECT_TRUE(server.Requests().empty());
}

// A -2 reply to 3008 triggers one login, command 3001. That login gets -2 as well and must not
// start another, or the two would repeat without end.
TEST_F(HttpProxyTest, ALostWebLoginLogsInOnceAndALoginAnsweredSoFails) {
    reply = R"({"ret":-2})";
    int code = 0;
    Proxy().loginSend().BaseSend::Send(
        3008, "", [&](const std::string&, int c, const nlohmann::json*) { code = c; }, false);
    test::TickUntilWebIdle();
    // The second wait covers the login that is sent in reaction to the first reply.
    test::TickUntilWebIdle();
    EXPECT_EQ(code, -2);
    EXPECT_EQ(Commands("3008").size(), 1u);
    EXPECT_EQ(Commands("3001").size(), 1u);  // the re-login's own -2 ends it
    EXPECT_FALSE(Proxy().loginSend().IsLogin);
    EXPECT_EQ(Proxy().failCount, 1);
}

// A new entry restarts the wait. After 4.8 s nothing has been sent, although 7.8 s have passed
// since the first entry; another 0.5 s brings the upload. A later text under the same key replaces
// the earlier one, so A goes out as v 2.
TEST_F(HttpProxyTest, OneBatchOfTheNewestTextsAfterTheQuietPeriod) {
    Proxy().loginSend().IsLogin = true;
    Proxy().AddUpdata("A", R"({"v":1})");
    Seconds(3.0f);
    Proxy().AddUpdata("A", R"({"v":2})");
    Proxy().AddUpdata("B", "not json");
    Seconds(4.8f);
    EXPECT_TRUE(Commands("3002").empty());
    engine::LogCapture log;
    Seconds(0.5f);
    const auto uploads = Commands("3002");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(uploads[0].query.at("userData")), nlohmann::json::parse(R"({"A":{"v":2}})"));
    EXPECT_EQ(uploads[0].query.at("userId"), "42");
    EXPECT_TRUE(uploads[0].query.count("nickName"));
    // An entry that does not parse is logged and left out, so it neither blocks the rest of the
    // batch nor stays queued.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "'B' is not a JSON object"));
    EXPECT_TRUE(Proxy().updatas().empty());
}

TEST_F(HttpProxyTest, FailedBatchesRideAlongAndThreeFailuresHoldThePumpFor300Seconds) {
    Proxy().loginSend().IsLogin = true;
    reply = R"({"ret":0})";
    for (const char* key : {"a", "b", "c"}) {
        Proxy().AddUpdata(key, R"({"v":1})");
        Seconds(5.5f);
    }
    auto uploads = Commands("3002");
    ASSERT_EQ(uploads.size(), 3u);
    // With ret 0 a batch counts as failed and its entries are sent again with the next one, so the
    // third upload carries a, b and c.
    EXPECT_EQ(nlohmann::json::parse(uploads[2].query.at("userData")),
              nlohmann::json::parse(R"({"a":{"v":1},"b":{"v":1},"c":{"v":1}})"));
    EXPECT_EQ(Proxy().failCount, 3);

    reply = R"({"ret":1})";
    engine::LogCapture log;
    Proxy().AddUpdata("a", R"({"v":2})");
    // The two clock shifts add up to 300 000 ms, the 300 s of the hold. After the first one the
    // pump must still refuse to send, and log why.
    game::SDK::Scripts::Utils::Timer::ShiftClock(100'000);
    Seconds(6.0f);
    EXPECT_EQ(Commands("3002").size(), 3u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "HttpProxy  is fail,failCount =3"));

    game::SDK::Scripts::Utils::Timer::ShiftClock(200'000);
    Seconds(0.2f);
    uploads = Commands("3002");
    ASSERT_EQ(uploads.size(), 4u);
    // The newer text for a wins over the one kept from the failed batches, while b and c are still
    // delivered. The success then resets the fail count.
    EXPECT_EQ(nlohmann::json::parse(uploads[3].query.at("userData")),
              nlohmann::json::parse(R"({"a":{"v":2},"b":{"v":1},"c":{"v":1}})"));
    EXPECT_EQ(Proxy().failCount, 0);
}

// Without a user the request goes out with user id 1, which also enters the signature. The record
// is handed over although ret is 0, a value that Judge turns into -1.
TEST_F(HttpProxyTest, AlphaTestNeedsNoUserAndHandsOverTheRecordWhateverRet) {
    game::SDKMgr::userId = 0;
    reply = R"({"ret":0,"data":{"ids":["dev-1"],"dir":"alpha","o_f":1}})";
    std::optional<game::AlpTestInfo> got;
    int calls = 0;
    Proxy().GetAlphaTest([&](const std::optional<game::AlpTestInfo>& info) {
        ++calls;
        got = info;
    });
    test::TickUntilWebIdle();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->ids, (std::vector<std::string>{"dev-1"}));
    EXPECT_EQ(got->o_f, 1);
    const auto q = Commands("6667").at(0).query;
    EXPECT_EQ(q.at("userId"), "1");
    EXPECT_FALSE(q.count("channel"));
    EXPECT_EQ(q.at("token"), game::SDK::Scripts::Utils::MD5::GetMD5(q.at("time") + "1" + HttpProxy::serviceSalt));
}

TEST_F(HttpProxyTest, QueriesInTheLogHideTheirSecrets) {
    // Logging has to be switched on, or the checks for hidden values below would pass on an empty
    // log.
    engine::GameObject::Create("Boot")->AddComponent<game::GameConfig>()->useLog = true;
    engine::LogCapture log;
    Proxy().SaveProp("items", R"({"1":2})");
    test::TickUntilWebIdle();
    ASSERT_EQ(Commands("3113").size(), 1u);
    EXPECT_EQ(Commands("3113")[0].query.at("items"), R"({"1":2})");
    // The token depends on the send time, so it is taken from the received request instead of
    // being computed in advance.
    const std::string token = Commands("3113")[0].query.at("token");
    EXPECT_TRUE(log.Contains("HttpProxy Send command = 3113"));
    for (const std::string& secret : {token, std::string("open-1"), std::string("imei-1"), HttpProxy::serviceSalt})
        EXPECT_FALSE(log.Contains(secret)) << secret;
}

}  // namespace
