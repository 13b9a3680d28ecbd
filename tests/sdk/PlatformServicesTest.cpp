/*
 * Covers payments, rewarded adverts, sharing and friend lists from the request to the callback.
 * Requests leave as numbered actions that the Android bridge records, and answers are fed back
 * through the platform's OnCallBack under a method name, a code and a JSON text. Payments use the
 * method "pay"; the others use "action" with the action number as the code. Pending callbacks live
 * in shared managers between request and answer. Some flows depend on elapsed time, which the
 * tests advance with Frames.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/events/MessageCenter.h"
#include "engine/AndroidBridge.h"
#include "engine/Log.h"
#include "sdk/AdMgr.h"
#include "sdk/GFW_Zf.h"
#include "sdk/GameSDK.h"
#include "sdk/ModuleManager.h"
#include "sdk/SDKMgr.h"
#include "tests/sdk/SdkFixture.h"

using game::AdMgr;
using game::GFW_Zf;
using game::ItemInfo;
using game::SDKMgr;

namespace {

// Payment, adverts, share and friends over the Android platform layer, with
// the platform's answers delivered as the native layer sends them.
class PlatformServicesTest : public test::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        AdMgr::ResetInstance();
        // Called for its effect: the modules must exist and be subscribed before an answer is
        // delivered, otherwise nobody would route it.
        game::GameSDK::ModuleMgr();
    }
    void TearDown() override {
        AdMgr::ResetInstance();
        // The tests add listeners that capture local variables by reference, so these must be gone
        // once the test body has ended.
        game::MessageCenter::ClearAll();
        SdkTest::TearDown();
    }
    static void Answer(const std::string& method, int code, const std::string& data) {
        game::GameSDK::GamePlat().OnCallBack(Callback(method, code, data));
    }
    // Toasts leave as action 4, so they are picked out of the recorded actions by that number.
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (const auto& [id, text] : Actions())
            if (id == 4) out.push_back(text);
        return out;
    }
};

TEST_F(PlatformServicesTest, OrderJsonAndAnswers) {
    // The text is compared as a whole, so the order of the keys is part of the check.
    EXPECT_EQ(GFW_Zf::OrderText(3, 1, "gems", "Gem pack", 0.99),
              R"({"price":0.99,"goodscount":1,"goodsdesc":"gems","goodsname":"Gem pack","goodsid":3})");
    struct Case {
        int code;
        const char* data;
        int id, count;
        float price;
    };
    // With code 1 the fields may be numbers or numeric strings, and unknown keys are ignored.
    // Unreadable data or another code gives id -1 with zero count and price, even when the data
    // names a goodsid, as in the fourth row.
    const Case cases[] = {
        {1, R"({"goodsid":3,"goodscount":5,"price":0.99})", 3, 5, 0.99f},
        {1, R"({"goodsid":"3","goodscount":"5","price":"0.99","extra":"x"})", 3, 5, 0.99f},
        {1, "not json", -1, 0, 0.0f},
        {2, R"({"goodsid":3})", -1, 0, 0.0f},
        {0, "", -1, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        std::vector<ItemInfo> items;
        game::ZfMgr::Ins().Zf(3, "gems", "Gem pack", 0.99,
                              game::ZfMgr::ZfCallback([&](int code, ItemInfo item, std::string) {
                                  EXPECT_EQ(code, c.code);
                                  items.push_back(item);
                              }));
        Answer("pay", c.code, c.data);
        Answer("pay", c.code, c.data);  // nothing pending any more
        // The second answer finds nothing pending, so the callback has run once, not twice.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].id, c.id);
        EXPECT_EQ(items[0].count, c.count);
        EXPECT_FLOAT_EQ(items[0].price, c.price);
        EXPECT_EQ(items[0].desc, "");
    }
    // Two orders in a row: the first answer goes to the second callback.
    std::vector<int> which;
    game::ZfMgr::Ins().Zf(1, "", "", 1,
                          game::ZfMgr::ZfCallback([&](int, ItemInfo, std::string) { which.push_back(1); }));
    game::ZfMgr::Ins().Zf(2, "", "", 1,
                          game::ZfMgr::ZfCallback([&](int, ItemInfo, std::string) { which.push_back(2); }));
    Answer("pay", 1, "{}");
    // One pending callback is kept: the second order replaced the first, whose callback is not
    // called.
    EXPECT_EQ(which, std::vector<int>{2});
}

TEST_F(PlatformServicesTest, RewardedVideoFlow) {
    // Counts over the whole test and is not reset between the parts, so the final 3 is a running
    // total.
    int notReady = 0;
    game::MessageCenter::Add("AdNotReady", [&](game::BaseMsg&) { ++notReady; });
    std::vector<bool> results;
    const AdMgr::ResultCallback record([&](bool ok) { results.push_back(ok); });

    AdMgr::Ins().ShowVideoAd("100001", record, "shop");
    // 135 asks the platform to load the video; 136, which shows it, follows after a successful
    // load answer. The id goes out as a JSON number although it is passed in as text.
    EXPECT_EQ(
        Actions().back(),
        std::make_pair(135, std::string(R"({"appAdTypes":"4","placementId":100001,"appExtra":"","extraInfo":""})")));
    Frames(30, 1.0f / 60.0f);  // 0.5 s later: refused at once, nothing sent
    const std::size_t sent = Actions().size();
    AdMgr::Ins().ShowVideoAd("100001", record, "shop");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(Actions().size(), sent);

    // ret 1 in a load answer means the video is ready, and the show request is sent at once.
    Answer("action", 145, R"({"placementId":100001,"ret":1,"adType":"4"})");
    EXPECT_EQ(Actions().back(), std::make_pair(136, std::string(R"({"placementId":100001})")));
    EXPECT_EQ(notReady, 1);
    // Answer 146 closes the show request: ret 3 gives true here, while ret 2 below gives false and
    // a toast.
    Answer("action", 146, R"({"placementId":100001,"ret":3})");
    EXPECT_EQ(results, (std::vector<bool>{false, true}));

    // The guard clears by time, also when every delayed call was cancelled meanwhile.
    Frames(42, 1.0f / 60.0f);
    results.clear();
    engine::AndroidBridge::ClearCalls();
    AdMgr::Ins().ShowVideoAd("100001", record, "shop");
    // The id comes as a string this time and still finds the callback of the numeric id.
    Answer("action", 145, R"({"placementId":"100001","ret":1})");
    Answer("action", 146, R"({"placementId":100001,"ret":2})");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Ads turned off midway!"});

    // A video that fails to load: toast, false, "AdNotReady", no show request.
    Frames(70, 1.0f / 60.0f);
    results.clear();
    engine::AndroidBridge::ClearCalls();
    AdMgr::Ins().ShowVideoAd("100002", record, "shop");
    Answer("action", 145, R"({"placementId":100002,"ret":0})");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Ad not ready, please try again later!"});
    EXPECT_EQ(notReady, 3);
    // 136 must be absent, since a failed load leaves nothing to show.
    for (const auto& [id, text] : Actions()) EXPECT_NE(id, 136);
}

TEST_F(PlatformServicesTest, AdvertAnswersReachTheLastCallbackOfTheirId) {
    std::vector<std::string> seen;
    // Both calls use the same id, and the later one replaces the stored callback, so the readiness
    // callback is not called when the load fails.
    AdMgr::Ins().IsAdReady("100003", "4", AdMgr::ResultCallback([&](bool ok) { seen.push_back(ok ? "ready" : "no"); }));
    AdMgr::Ins().ShowVideoAd("100003",
                             AdMgr::ResultCallback([&](bool ok) { seen.push_back(ok ? "video" : "novideo"); }), "m");
    engine::LogCapture log;
    Answer("action", 145, R"({"placementId":100003,"ret":0})");
    EXPECT_EQ(seen, std::vector<std::string>{"novideo"});
    // A successful answer for an id nobody asked about is logged as a warning; one without an id
    // is logged as a failure.
    Answer("action", 145, R"({"placementId":100009,"ret":1})");
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "拉取广告成功,但是不存在回调"));
    Answer("action", 145, R"({"ret":1})");
    EXPECT_TRUE(log.Contains("拉取广告失败,广告ID(场景)不存在"));
    // An id that is no number is never sent.
    engine::AndroidBridge::ClearCalls();
    // The digits at the front are not enough: the whole text has to be a number.
    AdMgr::Ins().IsAdReady("12a", "4", {});
    EXPECT_TRUE(Actions().empty());
}

TEST_F(PlatformServicesTest, ShareAndFriends) {
    SDKMgr::ShareToSystem(3, "");
    // Drops the share request from the record, leaving just what the answers below cause.
    engine::AndroidBridge::ClearCalls();
    engine::LogCapture log;
    Answer("action", 121, R"({"flag":0})");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Share Failed"});
    Answer("action", 121, R"({"flag":1})");
    EXPECT_TRUE(log.Contains("分享系统成功~"));

    std::vector<std::string> lists;
    SDKMgr::GetFBFriendsData(SDKMgr::TextCallback([&](std::string t) { lists.push_back("a " + t); }));
    SDKMgr::GetFBFriendsData(SDKMgr::TextCallback([&](std::string t) { lists.push_back("b " + t); }));
    EXPECT_EQ(Actions().back(), std::make_pair(1113, std::string()));
    // The list arrives as JSON inside a string, with ids as text or numbers. Callbacks receive it
    // with renamed keys and ids as strings, and one answer serves both waiting callbacks in the
    // order they asked.
    Answer("action", 2020, R"({"ret":1,"data":"[{\"name\":\"Ann\",\"id\":\"1\"},{\"name\":\"Bo\",\"id\":2}]"})");
    const std::string two = R"([{"Name":"Ann","ID":"1"},{"Name":"Bo","ID":"2"}])";
    EXPECT_EQ(lists, (std::vector<std::string>{"a " + two, "b " + two}));
    Answer("action", 2020, R"({"ret":1,"data":[]})");
    EXPECT_EQ(lists.size(), 2u);  // each handler served once

    SDKMgr::GetFBFriendsData(SDKMgr::TextCallback([&](std::string t) { lists.push_back(t); }));
    // A refused request still completes its callback, with an empty list, and the reason goes to
    // the log.
    Answer("action", 2020, R"({"ret":0,"msg":"no session"})");
    EXPECT_EQ(lists.back(), "[]");
    EXPECT_TRUE(log.Contains("[GameSDK Friends] -> fb error no session"));
}

}  // namespace
