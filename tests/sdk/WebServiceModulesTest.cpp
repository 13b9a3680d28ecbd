/*
 * Checks how ConnServer and GFW_GameWEBMgr turn server replies into callbacks. Some tests pass a
 * ready-made WebData or JSON value straight to the reply methods, so no request is needed; others
 * start the SDK against a loopback server and let a real request fail. In those, the fixture's
 * Finish must run before the results are read, since the callbacks arrive only once frames have
 * been ticked and the Common message queue is drained.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/Common.h"
#include "engine/Log.h"
#include "sdk/ConnServer.h"
#include "sdk/GFW_GameWEBMgr.h"
#include "sdk/HttpClient.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/HttpServer.h"

using game::ConnServer;
using game::GFW_GameWEBMgr;
using game::SDK::Scripts::Utils::Common;
using game::SDK::Scripts::Utils::WebData;

namespace {

class WebServiceModulesTest : public test::SdkTest {
protected:
    // Ticks first and drains second, so messages queued while requests complete are delivered too.
    // The loop tests the count again after each send, so a message that queues another one is also
    // covered.
    void Finish() {
        test::TickUntilWebIdle();
        while (Common::PendingCount() > 0) Common::SendMessageByMainThread();
    }
};

TEST_F(WebServiceModulesTest, GatewayReplies) {
    struct Case {
        const char* reply;
        std::vector<ConnServer::ServerShard> list;
    };
    // Only the second reply yields a list: it has ret 1 and an entry. The third carries the same
    // entry but ret 0, so the entry must be dropped, and text that is not JSON must end as an
    // empty list rather than an exception.
    const std::vector<Case> cases{
        {R"({"ret":1,"gwayList":[]})", {}},
        {R"({"ret":1,"gwayList":[{"ip":"10.0.0.1","port":8001}]})", {{"10.0.0.1", 8001}}},
        {R"({"ret":0,"gwayList":[{"ip":"10.0.0.1","port":8001}]})", {}},
        {"not json", {}},
    };
    for (const Case& c : cases) {
        ConnServer conn;
        // Opened before OnConnList, so the capture spans both the parsing and the SetIP call
        // below.
        engine::LogCapture log;
        conn.OnConnList(WebData{true, c.reply, "OK", ""});
        EXPECT_EQ(conn.ServerList(), c.list) << c.reply;
        std::vector<ConnServer::ServerShard> handed;
        conn.SetIP([&](const ConnServer::ServerShard& s) { handed.push_back(s); });
        // Must be an ASSERT, because handed[0] is read next. SetIP calls back once even for an
        // empty list, then with a default ServerShard.
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0], c.list.empty() ? ConnServer::ServerShard{} : c.list[0]) << c.reply;
        EXPECT_EQ(log.Contains(engine::LogType::Error, "conn -> ip error"), c.list.empty()) << c.reply;
    }
}

TEST_F(WebServiceModulesTest, AShuffledListKeepsEveryGatewayAndASecondGetIpSendsNothing) {
    ConnServer conn;
    conn.OnConnList(WebData{
        true, R"({"ret":1,"gwayList":[{"ip":"a","port":1},{"ip":"b","port":2},{"ip":"c","port":3}]})", "OK", ""});
    // A copy, so sorting it leaves the order inside conn alone; the last check compares against
    // that stored order.
    auto list = conn.ServerList();
    ASSERT_EQ(list.size(), 3u);
    std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.serverip < y.serverip; });
    EXPECT_EQ(list, (std::vector<ConnServer::ServerShard>{{"a", 1}, {"b", 2}, {"c", 3}}));
    std::vector<ConnServer::ServerShard> handed;
    conn.GetIP([&](const ConnServer::ServerShard& s) { handed.push_back(s); });
    // Read before any frame is ticked, so a request started by GetIP would still be counted here.
    EXPECT_EQ(game::SDK::Scripts::Utils::HttpClient::RunningCount(), 0);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], conn.ServerList().front());
}

TEST_F(WebServiceModulesTest, FallbackGatewaysNeedBothListsPaired) {
    ConnServer conn;
    engine::LogCapture log;
    conn.SetDefaultIPList(nullptr, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "设置默认ip和端口错误"));
    // Two addresses against one port: both lists exist, but they cannot be paired.
    const std::vector<std::string> ips{"a", "b"};
    const std::vector<int> ports{1};
    conn.SetDefaultIPList(&ips, &ports);
    // The longer text matters: the shorter one is already in this capture from the null call and
    // would prove nothing.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "设置默认ip和端口错误,ip和端口需要一一对应"));
}

TEST_F(WebServiceModulesTest, AFailedGatewayRequestHandsOutAnEmptyAddress) {
    // The service is https: a plain loopback server fails the handshake.
    test::HttpServer server;
    // The pieces join to one JSON object; port 5000 gives {"domain": "localhost:5000"}.
    game::GameSDKBehaviour::StartUp(R"({"domain": "localhost:)" + std::to_string(server.Port()) + "\"}", false);
    ConnServer conn;
    std::vector<ConnServer::ServerShard> handed;
    conn.GetIP([&](const ConnServer::ServerShard& s) { handed.push_back(s); });
    Finish();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], ConnServer::ServerShard{});
}

TEST_F(WebServiceModulesTest, WebGameLoginResults) {
    GFW_GameWEBMgr web;
    std::vector<std::string> seen;
    // Kept in a variable because Remove needs the same handler that was added.
    GFW_GameWEBMgr::Handler handler(
        [&](bool ok, const nlohmann::json& data) { seen.push_back(std::string(ok ? "ok " : "fail ") + data.dump()); });
    web.gfw_loginGameWebHandle.Add(handler);
    // The handler receives only the inner data object, so the journal shows {"k":2} without ret. A
    // default json value dumps as null.
    web.LoginGameWebBack(true, nlohmann::json::parse(R"({"ret":"1","data":{"k":2}})"));
    web.LoginGameWebBack(false, nlohmann::json());
    EXPECT_EQ(seen, (std::vector<std::string>{"ok {\"k\":2}", "fail null"}));
    web.gfw_loginGameWebHandle.Remove(handler);
}

TEST_F(WebServiceModulesTest, OnlyASuccessfulPlatformLoginSendsTheWebGameLogin) {
    test::HttpServer server;
    game::GameSDKBehaviour::StartUp(R"({"domain": "localhost:)" + std::to_string(server.Port()) + "\"}", false);
    GFW_GameWEBMgr web;
    std::vector<bool> seen;
    GFW_GameWEBMgr::Handler handler([&](bool ok, const nlohmann::json& data) {
        seen.push_back(ok);
        EXPECT_TRUE(data.is_null());
    });
    web.gfw_loginGameWebHandle.Add(handler);
    web.OnPlatEventLoginBack(0, "");
    // Finishing here as well gives a wrongly sent request time to report before seen is checked.
    Finish();
    EXPECT_TRUE(seen.empty());
    web.OnPlatEventLoginBack(1, "");
    Finish();
    EXPECT_EQ(seen, std::vector<bool>{false});  // https against a plain server: a failure, announced once
    web.gfw_loginGameWebHandle.Remove(handler);
}

}  // namespace
