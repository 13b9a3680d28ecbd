/*
 * Checks the bar-separated report lines that ReportMgr hands to the platform, along with its
 * offline queue, play periods and crash records. The fixture logs user 42 in and clears the
 * recorded calls, so a test sees just what it caused. Lines() picks the report actions, checks
 * their time against the clock and masks it, which lets whole lines be compared. Offline()
 * switches the reachability that decides whether gated events are sent or queued; the next event
 * sent online also empties the queue.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/timers/Timer.h"
#include "engine/Application.h"
#include "match/play/LevelReportSdk.h"
#include "sdk/BuglyMgr.h"
#include "sdk/GFW_Report.h"
#include "sdk/ModuleManager.h"
#include "sdk/ReportMgr.h"
#include "sdk/SDKMgr.h"
#include "tests/sdk/SdkFixture.h"

namespace {

using game::ReportMgr;
using game::SDK::Scripts::Utils::Timer;

// Keeps empty fields, so n bars give n + 1 fields: "a||b" becomes "a", "", "b". An empty line
// gives one empty field.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '|')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

class ReportMgrTest : public test::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        ReportMgr::ResetInstance();
        game::GameSDK::GamePlat().Init(game::GameSDK::ParseConfig("{}"));
        game::GameSDK::GamePlat().ParseLoginMsg(R"({"ret":1,"userId":42})");
        // Drops what the start-up and login sent, so the tests begin without recorded actions.
        engine::AndroidBridge::ClearCalls();
    }
    void TearDown() override {
        // The clock shift, reachability, level hook and manager are static and would leak into the
        // next test.
        Timer::ResetClockShift();
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        game::LevelReportSdk::Install(nullptr);
        ReportMgr::ResetInstance();
        SdkTest::TearDown();
    }
    /// The report lines handed to the platform so far, without their header's time.
    static std::vector<std::string> Lines(long long maxAge = 2) {
        std::vector<std::string> out;
        for (const auto& [id, text] : Actions()) {
            // Report lines travel as action 70; other actions are not of interest here.
            if (id != 70) continue;
            std::vector<std::string> fields = Split(text);
            // The header has five fields: a name, the platform, the seconds, the user id and an
            // event code. EXPECT does not leave the function, so the check below keeps fields[2]
            // in range.
            EXPECT_GE(fields.size(), 5u) << text;
            if (fields.size() < 5) continue;
            const long long seconds = std::stoll(fields[2]);
            EXPECT_LE(std::llabs(seconds - Timer::GetTimeStamp(false)), maxAge) << text;
            fields[2] = "<s>";
            std::string joined;
            for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "|" : "") + fields[i];
            out.push_back(joined);
        }
        return out;
    }
    static bool Offline(bool off) {
        engine::Application::internetReachability = off ? engine::NetworkReachability::NotReachable
                                                        : engine::NetworkReachability::ReachableViaCarrierDataNetwork;
        return off;
    }
};

TEST_F(ReportMgrTest, LinesCarryTheHeaderAndTheValuesInOrder) {
    game::SDKMgr::SendMutiParamEvent("module", "playVideo", game::ReportValues{std::string("5")});
    game::SDKMgr::SendCustomEvent("shop", "open", 3);
    ReportMgr::Ins().UnlockLevel(12, 900);
    ReportMgr::Ins().SendRateEvent(false, 5);
    // The bar inside this value is sent as a comma, because it would otherwise split the field.
    // The ready-made text two calls below keeps its bar.
    ReportMgr::Ins().SendFeedbackMsg(2, "a|b", 7);
    ReportMgr::Ins().SendPaayEvent(1, 2, 30, 4.99f, 6);
    ReportMgr::Ins().SendCustomEvent("raw|text");
    ReportMgr::Ins().SendCustomEvent(std::string());
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "VESK|android|<s>|42|1017|module|playVideo|0|0|0|5",
                           "VESK|android|<s>|42|1017|shop|open|3|0|0",
                           "VESK|android|<s>|42|1023|12|900",
                           "VESK|android|<s>|42|1017|10011|0||2|5",
                           "VESK|android|<s>|42|1017|10032|0||0|2|7|a,b",
                           "VESK|android|<s>|42|1017|10008|0||0|-1|1|2|1|30|4.99|6|0",
                           "VESK|android|<s>|42|1017|raw|text",
                       }));
}

TEST_F(ReportMgrTest, GatedEventsNeedAUserAndWaitOfflineThenLeaveNewestFirst) {
    game::GameSDK::GamePlat().ParseLoginMsg(R"({"ret":1,"userId":0})");
    // Without a user a gated event is dropped, not queued, as the empty queue below shows.
    ReportMgr::Ins().SendSpoofEvent();
    game::SDKMgr::SendCustomEvent("m", "e", 1);  // ungated: goes out with user 0
    EXPECT_EQ(Lines(), (std::vector<std::string>{"VESK|android|<s>|0|1017|m|e|1|0|0"}));
    EXPECT_TRUE(ReportMgr::Ins().sendFailMsg().empty());

    engine::AndroidBridge::ClearCalls();
    game::GameSDK::GamePlat().ParseLoginMsg(R"({"ret":1,"userId":42})");
    Offline(true);
    ReportMgr::Ins().SendLevelEvent(3, 1, 1, -1, -1, true);
    ReportMgr::Ins().SendLifeEvent(9);
    EXPECT_TRUE(Lines().empty());
    ASSERT_EQ(ReportMgr::Ins().sendFailMsg().size(), 2u);

    Offline(false);
    ReportMgr::Ins().SendRateEvent(true, 4);
    const std::vector<std::string> lines = Lines();
    // The new event goes out first, followed by the queue from newest to oldest: rate, life,
    // level.
    ASSERT_EQ(lines.size(), 3u);
    // Index 5 is the first value after the five header fields.
    EXPECT_EQ(Split(lines[0])[5], "10011");
    EXPECT_EQ(Split(lines[1])[5], "10007");
    EXPECT_EQ(lines[2],
              "VESK|android|<s>|42|1017|300|-1|0|3|1|0|0|0|null|null|-1|1|-1|-1|-1|0|0|0|0||0|-1|-1|0|1|0|0|0|0|0|0");
    EXPECT_TRUE(ReportMgr::Ins().sendFailMsg().empty());
}

TEST_F(ReportMgrTest, TheOfflineQueueKeepsTheNewestEvents) {
    Offline(true);
    engine::LogCapture log;
    for (std::size_t i = 0; i < ReportMgr::kMaxQueued + 3; ++i) ReportMgr::Ins().SendLifeEvent(static_cast<int>(i));
    ASSERT_EQ(ReportMgr::Ins().sendFailMsg().size(), ReportMgr::kMaxQueued);
    // Events 0, 1 and 2 were pushed out by the three beyond the limit, so the oldest one left has
    // the value 3.
    EXPECT_EQ(game::ReportValueText(ReportMgr::Ins().sendFailMsg().front().back()), "3");
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "oldest event was dropped"));
}

TEST_F(ReportMgrTest, APlayPeriodReportsItsWholeSecondsOnly) {
    ReportMgr::Ins().EndGame();  // none started
    ReportMgr::Ins().StartGame();
    ReportMgr::Ins().EndGame();  // under a second
    ReportMgr::Ins().StartGame();
    // The shift is in milliseconds, so the period lasts 90 seconds.
    Timer::ShiftClock(90'000);
    ReportMgr::Ins().EndGame();
    ReportMgr::Ins().EndGame();  // the period is over
    // The start lines were stamped before the shift and now look 90 seconds old, hence the wider
    // limit of 100. Starting reports at once; ending adds a line just for the period of at least a
    // second.
    EXPECT_EQ(Lines(100), (std::vector<std::string>{"VESK|android|<s>|42|1009|1", "VESK|android|<s>|42|1009|1",
                                                    "VESK|android|<s>|42|1021|90"}));
}

TEST_F(ReportMgrTest, CrashRecordsAndTheLevelHookReachThePlatform) {
    // Without a third argument the record leaves as action 407, with one as action 408. The quotes
    // in the reason must stay valid JSON.
    game::BuglyMgr::Report(5, "bad \"reply\"");
    game::BuglyMgr::Report(3001, "BaseSend", "stack");
    // Connects the level hook to the report manager, so the call through LevelReportSdk below
    // comes out as a report line.
    game::InstallSdkServices();
    game::LevelReportSdk::Current().SendLevelEvent(8, 1, 2, -1, -1, false);
    const auto actions = Actions();
    ASSERT_GE(actions.size(), 3u);
    EXPECT_EQ(actions[0], (std::pair<int, std::string>{407, R"({"code":5,"reason":"bad \"reply\""})"}));
    EXPECT_EQ(actions[1],
              (std::pair<int, std::string>{
                  408, R"({"errorType":2,"errorStack":3001,"errorName":"BaseSend","errorMessage":"stack"})"}));
    ASSERT_EQ(Lines().size(), 1u);
    // Five header fields and three values come before the level, which puts it at index 8.
    EXPECT_EQ(Split(Lines()[0])[8], "8");
}

}  // namespace
