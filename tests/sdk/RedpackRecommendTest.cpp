/*
 * Runs the red packet and recommended game modules against two local servers, one https and one
 * http. A test puts canned bodies into replies, calls a module, lets Settle pump the web requests
 * and the main-thread queue, and then checks the collected callbacks, the recorded queries and the
 * actions sent to the platform. A reply has to be in place before its request is pumped, because
 * the handlers look it up when the request arrives. Both servers record into the same list, so its
 * order shows which request came first.
 */
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/platform/Common.h"
#include "core/util/MD5.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "sdk/GFW_GameItemMgr.h"
#include "sdk/GFW_GameWEBMgr.h"
#include "sdk/GFW_Redpack.h"
#include "sdk/ModuleManager.h"
#include "sdk/SdkSettings.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TlsServer.h"

namespace {

using game::GFW_GameItemMgr;
using game::GFW_Redpack;
using game::RedPackBackInfo;
using game::SDK::Scripts::Utils::Common;

// The platform's game-web service (https, a certificate the test trusts) and
// its platform API (http) on two loopback addresses sharing one port.
class WebServiceTest : public test::SdkTest {
protected:
    test::HttpServer api;
    std::unique_ptr<test::TlsServer> web;
    std::string savedCa;
    // The body to answer with, by request path. A path without an entry gets an empty body, since
    // operator[] inserts one.
    std::map<std::string, std::string> replies;
    // The parameters of each handled request in order of arrival, with the request path added
    // under "path".
    std::vector<std::map<std::string, std::string>> queries;

    void SetUp() override {
        SdkTest::SetUp();
        web = std::make_unique<test::TlsServer>("127.0.1.1", api.Port());
        // The limits are static and outlive the test, so the old certificate file is kept for
        // TearDown to put back.
        savedCa = engine::WebRequest::defaultLimits.caFile;
        engine::WebRequest::defaultLimits.caFile = web->CertFile().string();
        game::GameSDKBehaviour::StartUp("{}", false);
        game::SdkSettings settings;
        // Each host setting is the first three parts of a loopback address; the domain set below
        // supplies the last part and the port, which gives the two servers' addresses.
        settings.gameWebHost = "127.0.1";
        settings.platformApiHost = "127.0.0";
        game::SdkSettings::SetCurrent(settings);
        auto& plat = game::GameSDK::GamePlat();
        plat.SetDomain("1:" + std::to_string(api.Port()));
        // The key from this login comes back later as the extractKey of a cash-out.
        plat.ParseLoginMsg(R"({"ret":1,"userId":42,"key":"login-key","time":99})");
        for (const char* path :
             {"/redpack/generate", "/redpack/receive", "/redpack/extract", "/redpack/extractRecord", "/wx/getJumpInfo"})
            web->Handle(path, [this, p = std::string(path)](const std::string&, const std::string& query) {
                std::map<std::string, std::string> q{{"path", p}};
                std::string::size_type at = 0;
                // With "a=1&b=2" (7 characters) the pairs end at 3 and 7, and at then becomes 8,
                // which ends the loop. The min turns "no further &" into the end of the text. An
                // empty query makes one pass and adds nothing.
                while (at <= query.size()) {
                    const auto end = std::min(query.find('&', at), query.size());
                    const std::string pair = query.substr(at, end - at);
                    const auto eq = pair.find('=');
                    // Values are stored as they arrive, without percent-decoding, so the tests
                    // compare the text the server hands over.
                    if (eq != std::string::npos) q[pair.substr(0, eq)] = pair.substr(eq + 1);
                    at = end + 1;
                }
                queries.push_back(q);
                return replies[p];
            });
        api.Handle("/micro/wx/bandQuery", [this](const test::HttpServer::Request& r) {
            auto q = r.query;
            q["path"] = r.path;
            queries.push_back(q);
            return test::HttpServer::Response{200, replies[r.path], "application/json"};
        });
    }
    void TearDown() override {
        engine::WebRequest::defaultLimits.caFile = savedCa;
        // Destroys the server, and with it the handlers that capture this fixture, before the base
        // class tears down.
        web.reset();
        SdkTest::TearDown();
    }
    void Settle() {
        // One round finishes the running requests and then drains the main-thread queue. A
        // callback run there may start another request, as a cash-out does after its binding
        // query, so several rounds are needed.
        for (int i = 0; i < 10; ++i) {
            test::TickUntilWebIdle();
            while (Common::PendingCount() > 0) Common::SendMessageByMainThread();
        }
    }
    template <class M>
    static M& Module() {
        return *game::GameSDK::ModuleMgr().Module<M>();
    }
};

// Collects red packet answers in order of arrival. Back() captures this object, so it has to
// outlive the requests it is passed to.
struct Answers {
    std::vector<RedPackBackInfo> got;
    GFW_Redpack::DelegateBack Back() {
        return [this](const RedPackBackInfo& info) { got.push_back(info); };
    }
};

TEST_F(WebServiceTest, RedPacketsWaitForTheWebLoginAndRefuseWhatTheBalanceCannotPay) {
    auto& red = Module<GFW_Redpack>();
    Answers a;
    red.CreateRedPacket("7", a.Back(), true, false);
    red.ReceiveRedPacket("rk", a.Back());
    red.ExtractRedPacket(1, a.Back(), "", 0);
    std::vector<std::string> records;
    red.ReqCashRecord(
        [&](bool, const std::string& msg, const std::vector<game::RedPackTXRecord>*) { records.push_back(msg); }, 0, 0);
    // Nothing has been pumped yet: without a web login the refusals reach the callbacks during the
    // calls themselves.
    ASSERT_EQ(a.got.size(), 3u);
    EXPECT_EQ(a.got[0].errMsg, "业务没有开启");
    EXPECT_EQ(a.got[1].errMsg, "业务未开启");
    EXPECT_EQ(a.got[1].redKey, "rk");
    EXPECT_EQ(records, std::vector<std::string>{"业务没有开启"});

    // The web login opens the feature and sets the balance from userHB, which arrives as text.
    Module<game::GFW_GameWEBMgr>().LoginGameWebBack(true,
                                                    nlohmann::json::parse(R"({"data":{"userHB":"10","drawHB":"3"}})"));
    EXPECT_TRUE(red.ShowRedpack());
    EXPECT_EQ(red.RedPackInfo().balance, 10);
    a.got.clear();
    // With a balance of 10, 10.5 is too much, 0 is not a payable amount, and 1 is affordable but
    // names the unsupported type 5.
    red.ExtractRedPacket(10.5, a.Back(), "", 0);
    red.ExtractRedPacket(0, a.Back(), "", 0);
    red.ExtractRedPacket(1, a.Back(), "", 5);
    ASSERT_EQ(a.got.size(), 3u);
    EXPECT_EQ(a.got[0].errMsg, "余额不足");
    EXPECT_EQ(a.got[1].errMsg, "金额不能小于0");
    EXPECT_EQ(a.got[2].errMsg, "不支持的tixian方式");
    Settle();
    // Even after pumping, no request was recorded, so the refusals were decided locally.
    EXPECT_TRUE(queries.empty());
}

TEST_F(WebServiceTest, CreateReceiveAndACashOutThatWaitsForTheWeChatBinding) {
    auto& red = Module<GFW_Redpack>();
    Module<game::GFW_GameWEBMgr>().LoginGameWebBack(true,
                                                    nlohmann::json::parse(R"({"data":{"userHB":"10","drawHB":"3"}})"));
    Answers a;
    // Here ret and the amount are strings, while the receive reply below has a numeric ret; both
    // forms have to be read as success.
    replies["/redpack/generate"] = R"({"ret":"1","data":{"redHB":"2.5","redKey":"k+1"}})";
    red.CreateRedPacket("7+x", a.Back(), true, false);
    Settle();
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_TRUE(a.got[0].ret);
    EXPECT_EQ(a.got[0].redKey, "k+1");
    EXPECT_EQ(a.got[0].amount, 2.5);
    EXPECT_EQ(queries.at(0).at("sceneId"), "7+x");
    // Booleans travel as capitalised words, not as 1 and 0 or in lower case.
    EXPECT_EQ(queries.at(0).at("active"), "True");
    EXPECT_EQ(queries.at(0).at("isDraw"), "False");

    replies["/redpack/receive"] = R"({"ret":1,"data":{"userHB":"12.5","drawHB":"5.5"}})";
    red.ReceiveRedPacket("k+1", a.Back());
    Settle();
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_TRUE(a.got[1].ret);
    // The reply has no separate amount; 2.5 matches the rise of userHB from 10 to 12.5.
    EXPECT_EQ(a.got[1].amount, 2.5);
    EXPECT_EQ(red.RedPackInfo().balance, 12.5);
    EXPECT_EQ(queries.at(1).at("redKey"), "k+1");

    // Type 0 without a binding asks the platform and waits for its answer.
    engine::AndroidBridge::ClearCalls();
    replies["/redpack/extract"] = R"({"ret":1,"data":{"isExt":1,"userHB":"0","drawHB":"18"}})";
    red.ExtractRedPacket(12.5, a.Back(), "", 0);
    Settle();
    // Still two answers: the cash-out is parked until the platform reports the binding, which was
    // requested with action 93.
    EXPECT_EQ(a.got.size(), 2u);
    ASSERT_FALSE(Actions().empty());
    EXPECT_EQ(Actions().back(), (std::pair<int, std::string>{93, ""}));
    // Event 135 delivers the binding. It releases the parked cash-out, which now carries the
    // wxAppId.
    game::GameSDK::GamePlat().OnEventBack(135, R"({"ret":1,"wxAppId":"wx9"})");
    Settle();
    ASSERT_EQ(a.got.size(), 3u);
    EXPECT_TRUE(a.got[2].ret) << a.got[2].errMsg;
    EXPECT_EQ(queries.at(2).at("wxAppId"), "wx9");
    EXPECT_EQ(queries.at(2).at("extractKey"), "login-key");
    EXPECT_EQ(queries.at(2).at("extHB"), "12.5");
    EXPECT_EQ(red.RedPackInfo().balance, 0);
    // The parked request must be gone, and the binding is remembered.
    EXPECT_FALSE(red.txCache().has_value());
    EXPECT_TRUE(red.IsBindToTarget());
}

TEST_F(WebServiceTest, OfficialAccountCashOutQueriesTheBindingOnceAndBadRepliesFail) {
    auto& red = Module<GFW_Redpack>();
    Module<game::GFW_GameWEBMgr>().LoginGameWebBack(true,
                                                    nlohmann::json::parse(R"({"data":{"userHB":"10","drawHB":"3"}})"));
    Answers a;
    replies["/micro/wx/bandQuery"] = R"({"ret":1})";
    replies["/redpack/extract"] = R"({"ret":1,"data":{"isExt":1,"userHB":"9","drawHB":"4"}})";
    // Type 1 asks the platform API for the binding instead of sending an action to the device.
    red.ExtractRedPacket(1, a.Back(), "gift", 1);
    Settle();
    red.ExtractRedPacket(1, a.Back(), "", 1);
    Settle();
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_TRUE(a.got[0].ret && a.got[1].ret);
    // One binding query and two cash-outs: the second call reuses the answer the first one got.
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_EQ(queries[0].at("path"), "/micro/wx/bandQuery");
    EXPECT_EQ(queries[1].at("extractDesc"), "gift");
    EXPECT_FALSE(queries[2].count("extractDesc"));

    replies["/redpack/generate"] = "<html>";
    red.CreateRedPacket("1", a.Back(), false, false);
    Settle();
    ASSERT_EQ(a.got.size(), 3u);
    // A body that is not JSON reaches the callback as a failure and does not throw out of Settle.
    EXPECT_FALSE(a.got[2].ret);
}

TEST_F(WebServiceTest, RecommendationsGoOutAsOneBatchAndOpenThroughThePlatform) {
    auto& games = Module<GFW_GameItemMgr>();
    games.batchDelayMs = 0;
    // Games are keyed by position, here in another order than requested. The extend field is
    // itself JSON inside a string and has to be parsed a second time.
    replies["/wx/getJumpInfo"] = R"({"ret":"1","data2":{
        "3":{"icon":"i3","iconType":"1","gameId":"30","gameType":"2","newVersion":"1","dlUrl":"d3","extend":""},
        "1":{"icon":"i1","iconType":"2","gameId":"10","gameType":"4","newVersion":"2","dlUrl":"d1",
             "extend":"{\"packageName\":\"p.one\",\"activity\":\"Main\"}"}}})";
    std::vector<std::pair<int, game::RecommendInfo>> got;
    engine::LogCapture log;
    // This callback records whatever it gets, so the later count of two also proves that a refused
    // position is not answered.
    games.GetRecommendGame(0, [&](bool, const game::RecommendInfo& r, int i) { got.emplace_back(i, r); });
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "位置不能<=0"));
    for (int pos : {3, 1})
        games.GetRecommendGame(pos, [&](bool ok, const game::RecommendInfo& r, int i) {
            EXPECT_TRUE(ok);
            got.emplace_back(i, r);
        });
    // Settle handles work that has already started and could return before the batch does. This
    // waits until something reaches the main-thread queue, for five seconds at most, so that a
    // lost batch fails the checks instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Common::PendingCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    Settle();
    ASSERT_EQ(queries.size(), 1u);
    const std::string list = queries[0].at("position");
    // The positions keep the order of the calls and each is followed by a bar. The bar may arrive
    // plain or percent-encoded in either letter case.
    EXPECT_TRUE(list == "3|1|" || list == "3%7c1%7c" || list == "3%7C1%7C") << list;
    ASSERT_EQ(got.size(), 2u);
    std::map<int, game::RecommendInfo> byPos(got.begin(), got.end());
    // Clicks find a game by this key, not by its position.
    EXPECT_EQ(byPos.at(3).key, game::SDK::Scripts::Utils::MD5::GetMD5("3_3_3"));
    EXPECT_EQ(byPos.at(1).iconInfo.icon, "i1");

    engine::AndroidBridge::ClearCalls();
    games.ClickRecommendGame(byPos.at(3).key, {});
    games.ClickRecommendGame(byPos.at(1).key, {});
    games.ClickRecommendGame("nope", {});
    EXPECT_TRUE(log.Contains("推荐游戏不存在"));
    const auto actions = Actions();
    // Three clicks, two actions: an unknown key is logged and sends nothing.
    ASSERT_EQ(actions.size(), 2u);
    // Position 3 has gameType 2 and leaves as action 120. Position 1 has gameType 4 and leaves as
    // action 131, with the package and activity taken from extend.
    EXPECT_EQ(actions[0].first, 120);
    EXPECT_EQ(actions[0].second, R"({"gameId":30,"fromGameId":)" + std::to_string(game::GameSDK::GamePlat().GameId()) +
                                     R"(,"isHost":1,"gameEngine":6,"gameSrcPath":"",)"
                                     R"("orientation":"portrait","h5Type":3,"isIntermodalCame":0,"scheme":""})");
    EXPECT_EQ(actions[1], (std::pair<int, std::string>{
                              131, R"({"os":2,"packageName":"p.one","defaultActivity":"Main","scheme":""})"}));
}

TEST_F(WebServiceTest, AFailedRecommendationBatchAnswersEveryWaitingCallback) {
    auto& games = Module<GFW_GameItemMgr>();
    games.batchDelayMs = 0;
    // Both failures run on the same module, so the second pass also shows that a failed batch
    // leaves positions 4 and 5 free to be asked for again.
    for (const char* reply : {R"({"ret":0})", "not json"}) {
        SCOPED_TRACE(reply);
        replies["/wx/getJumpInfo"] = reply;
        std::vector<int> failed;
        for (int pos : {4, 5})
            games.GetRecommendGame(pos, [&](bool ok, const game::RecommendInfo&, int i) {
                if (!ok) failed.push_back(i);
            });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Common::PendingCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        Settle();
        EXPECT_EQ(failed, (std::vector<int>{4, 5}));
    }
}

}  // namespace
