/*
 * Checks how switch values get into SwMgr: from the AB test blob, from the "GameCfg" blob and from
 * the SDK configuration, and which replies of the switch service GFW_QhKey accepts. A level
 * version among the AB switches also starts a digest check in LoadLevelMgr, which the tests see as
 * a request for levelsMd5List.dat on the local server. Switches stay in the singleton from one
 * blob to the next, so the table tests reset it after each row.
 */
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "engine/lua/Logger.h"
#include "match/level/LoadLevelMgr.h"
#include "sdk/GFW_QhKey.h"
#include "sdk/SDKMgr.h"
#include "sdk/SwMgr.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

using game::LoadLevelMgr;
using game::SwMgr;

namespace {

class SwMgrTest : public test::EngineTest {
protected:
    test::TempDir dir;
    test::HttpServer server;
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::persistentDataPath = dir.Path().string();
        game::InstallSdkServices();
        auto* config = engine::GameObject::Create("Boot")->AddComponent<game::GameConfig>();
        // The root ends in a slash and the served paths begin with /Level, so the two meet in
        // exactly one slash.
        config->CDNRootPath = server.Url() + "/";
        config->localLevelVersion = 100000;
        // Reset after the configuration component exists, so that an instance made from here on
        // finds it in place.
        SwMgr::ResetInstance();
    }
    void TearDown() override {
        // The configuration test turns the network off for one row. Restoring it here also covers
        // a test that stops early on a failed assertion.
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        SwMgr::ResetInstance();
        EngineTest::TearDown();
    }
    // Each round waits only if a request is pending, for at most five seconds, and then runs one
    // frame so that the result is handled and a follow-up request can start. Without a pending
    // request the thirty rounds are just thirty frames.
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            if (engine::WebRequest::PendingCount() > 0)
                engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
            Frames(1);
        }
    }
};

// InitAbTestKey either marks the check complete at once, when there is no level version to check,
// or leaves the flag false and starts a check that asks for the digest list. The flag is therefore
// read before Settle and the hits after it.
TEST_F(SwMgrTest, AbTestKeyStartsTheDigestCheckOnlyForALevelVersion) {
    struct Case {
        const char* what;
        const char* data;  // nullptr: no switches at all
        int levelVersion;
        int findLevelVersion;
        bool checkComplete;
        int listHits;
    };
    // Text numbers are read as numbers, so "7" gives 7. The last row shows that the presence of
    // the key counts, not its value: "x" leaves the version at 100000 but still starts one check.
    const Case cases[] = {
        {"no switches", nullptr, 100000, 100000, true, 0},
        {"no GameCfg", R"({"VelmoCfg": {}})", 100000, 100000, true, 0},
        {"GameCfg not an object", R"({"GameCfg": 3})", 100000, 100000, true, 0},
        {"only the find version", R"({"GameCfg": {"FindLevelVersion": "7"}})", 100000, 7, true, 0},
        // Not compared with the build's version: the check runs whenever the key is there.
        {"a level version", R"({"GameCfg": {"levelVersion": "100003"}})", 100003, 100000, false, 1},
        {"an unreadable level version", R"({"GameCfg": {"levelVersion": "x"}})", 100000, 100000, false, 1},
    };
    server.Serve("/Level/100003/levelsMd5List.dat", "");
    server.Serve("/Level/100000/levelsMd5List.dat", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // LoadLevelMgr is not reset between rows, so the flag is cleared by hand; a true left by
        // the previous row would hide a missing update.
        LoadLevelMgr::Ins()->checkComplete = false;
        // Hits add up over the rows, so only the difference counts. Both lists are summed, which
        // makes a check count once whichever version it asks for.
        const int before =
            server.Hits("/Level/100003/levelsMd5List.dat") + server.Hits("/Level/100000/levelsMd5List.dat");
        engine::LogCapture log;
        nlohmann::json data = c.data ? nlohmann::json::parse(c.data) : nlohmann::json();
        SwMgr::Ins().InitAbTestKey(c.data ? &data : nullptr);
        EXPECT_EQ(SwMgr::Ins().LevelVersion, c.levelVersion);
        EXPECT_EQ(SwMgr::Ins().FindLevelVersion, c.findLevelVersion);
        EXPECT_EQ(LoadLevelMgr::Ins()->checkComplete, c.checkComplete);
        // The line is written as soon as the blob has a GameCfg member, even if that is not an
        // object, as in the row with the value 3.
        EXPECT_EQ(log.Contains("ABTest="), c.data && std::string(c.data).find("GameCfg") != std::string::npos);
        // Lets a started check finish inside its own row, so that its request is not counted for
        // the next one.
        Settle();
        const int after =
            server.Hits("/Level/100003/levelsMd5List.dat") + server.Hits("/Level/100000/levelsMd5List.dat");
        EXPECT_EQ(after - before, c.listHits);
        SwMgr::ResetInstance();
    }
}

TEST_F(SwMgrTest, TheSdkConfigurationCarriesTheSwitchesUntilALoginDoes) {
    struct Case {
        const char* what;
        nlohmann::json config;
        bool checkStarted;
    };
    // ABcfg may be an object or the text of one, and both must give the same result. Text that
    // cannot be parsed is treated like a missing member. The last row repeats the object of the
    // second one, but without a network neither the version nor the check may change.
    const Case cases[] = {
        {"none", nlohmann::json::object(), false},
        {"an object", nlohmann::json::parse(R"({"ABcfg": {"GameCfg": {"levelVersion": 100003}}})"), true},
        {"the text of one", nlohmann::json::parse(R"({"ABcfg": "{\"GameCfg\": {\"levelVersion\": 100003}}"})"), true},
        {"unreadable text", nlohmann::json::parse(R"({"ABcfg": "{"})"), false},
        {"no network", nlohmann::json::parse(R"({"ABcfg": {"GameCfg": {"levelVersion": 100003}}})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row is recognised by its name, so renaming it in the table would give it a network
        // again.
        engine::Application::internetReachability = std::string(c.what) == "no network"
                                                        ? engine::NetworkReachability::NotReachable
                                                        : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        LoadLevelMgr::Ins()->checkComplete = false;
        game::SDKMgr::ApplySwitches(c.config);
        // A started check leaves the flag false, while a configuration without usable switches
        // marks it complete, hence the negation.
        EXPECT_EQ(LoadLevelMgr::Ins()->checkComplete, !c.checkStarted);
        EXPECT_EQ(SwMgr::Ins().LevelVersion, c.checkStarted ? 100003 : 100000);
        Settle();
        SwMgr::ResetInstance();
    }
}

TEST_F(SwMgrTest, NoBlobKeepsEveryDefault) {
    // The built-in defaults, one row per switch read from "GameCfg".
    const SwMgr sw;
    // Failures are reported by row number, counted from zero: "row 2" is RateType. A new switch is
    // best added with its default in the same pair.
    const std::pair<int, int> ints[] = {{sw.StreakOnLevel, 30},
                                        {sw.ChallengeOnLevel, 1000},
                                        {sw.RateType, 1},
                                        {sw.RateJumpLevel, -1},
                                        {sw.ForAnchor, 0},
                                        {sw.ShoppingOnLevel, 30},
                                        {sw.TreasureOnLevel, 55},
                                        {sw.GuideLimitTaskId, 5},
                                        {sw.VisitLimitLevel, 25},
                                        {sw.CustomDressTaskId, 5},
                                        {sw.WeeklyOnLevel, 65},
                                        {sw.ConnectTipLevel, -1},
                                        {sw.ShowNextLevel, 1},
                                        {sw.StashOnLevel, 50},
                                        {sw.AdOnLevel, 100},
                                        {sw.ShowReviveAd, 0},
                                        {sw.SignInAdLevel, -1},
                                        {sw.MultiRewardAdLevel, -1},
                                        {sw.TurntableAdLevel, -1},
                                        {sw.TaskAd, 0},
                                        {sw.oGameUnlock, 3},
                                        {sw.TeamOnLevel, 26},
                                        {sw.DealOnLevel, 34},
                                        {sw.unlockHourAct, 31},
                                        {sw.unlockPassLv, 35},
                                        {sw.unlockContest, 35},
                                        {sw.TeamPackOnLevel, 24},
                                        {sw.ShowInviteLv, 20},
                                        {sw.ShowInviteinterLv, 1000},
                                        {sw.FriendUnlockRd, 7},
                                        {sw.UnlockTeamIcon, 10},
                                        {sw.UnlockSelect, 39},
                                        {sw.DailyActOnLevel, 26},
                                        {sw.oGameVersion, 0},
                                        {sw.LevelVersion, 100000}};
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(ints[i].first, ints[i].second) << "row " << i;
    const bool on[] = {sw.GetOtherPacks, sw.DealShow};
    for (const bool b : on) EXPECT_TRUE(b);
    const bool off[] = {
        sw.UseLog,         sw.TreasureShowFirst, sw.TreasureShowDaily, sw.WeeklyShowFirst, sw.WeeklyShowDaily,
        sw.Use099,         sw.StashShowDaily,    sw.StashShowFirst,    sw.StashTimeLimit,  sw.ShowAd,
        sw.ShowPrevPropAd, sw.ShowFindAd,        sw.ShowPuzzelAd,      sw.FirstAidAd,      sw.LifeAd,
        sw.FlopAd,         sw.TeamPackShowFirst, sw.TeamPackShowDaily, sw.DayShowSelect,   sw.ShowPuzzel,
        sw.loginSuc,       sw.ShowBoonus()};
    for (std::size_t i = 0; i < std::size(off); ++i) EXPECT_FALSE(off[i]) << "flag " << i;
    // Without a hide list no level is hidden; the loop probes levels 0 to 299.
    for (int level = 0; level < 300; ++level) EXPECT_FALSE(sw.IsHideNextLevel(level));
}

TEST_F(SwMgrTest, ABlobChangesOnlyTheKeysItCarries) {
    // The useLog switch reaches beyond SwMgr into the console and the Lua logger. Both settings
    // outlive the test, so they are saved here and put back at its end.
    const bool console = engine::Debug::ConsoleEnabled();
    const bool luaLog = engine::lua::Logger::UseLog();
    SwMgr& sw = SwMgr::Ins();
    // Blobs go into the same instance one after another, so later checks also see what earlier
    // blobs have set.
    const auto apply = [&](const char* text) {
        const nlohmann::json blob = nlohmann::json::parse(text);
        sw.InitSwKey(&blob);
    };
    apply(R"({"GameCfg":{"rateType":2}})");
    // A default object with the one expected change serves as reference, so these comparisons need
    // no copies of the default values.
    SwMgr expected;
    expected.RateType = 2;
    EXPECT_EQ(sw.RateType, 2);
    EXPECT_EQ(sw.StreakOnLevel, expected.StreakOnLevel);
    EXPECT_EQ(sw.DealShow, expected.DealShow);
    EXPECT_EQ(sw.UseLog, expected.UseLog);

    // A flag is true for 1 and for the text "1", but not for 2. The key names differ from the
    // fields in places: "Guide" sets GuideLimitTaskId.
    apply(R"({"GameCfg":{"treasureShowFirst":2,"weeklyShowDaily":"1","ShowAd":1,"AdOnLevel":"x","Guide":"9"}})");
    EXPECT_FALSE(sw.TreasureShowFirst);  // only 1 turns a flag on
    EXPECT_TRUE(sw.WeeklyShowDaily);
    EXPECT_TRUE(sw.ShowAd);
    EXPECT_EQ(sw.AdOnLevel, 100);  // unreadable: unchanged
    EXPECT_EQ(sw.GuideLimitTaskId, 9);
    EXPECT_EQ(sw.RateType, 2);  // kept from the earlier blob

    // The list is accepted as text and as an array. A new list replaces the old one instead of
    // adding to it, so the empty array below makes level 7 visible again.
    apply(R"({"GameCfg":{"HideNextLevels":"[3,7]"}})");
    EXPECT_TRUE(sw.IsHideNextLevel(7));
    EXPECT_FALSE(sw.IsHideNextLevel(4));
    apply(R"({"GameCfg":{"HideNextLevels":[]}})");
    EXPECT_FALSE(sw.IsHideNextLevel(7));

    // This switch is also copied into GameConfig, and the two must agree.
    apply(R"({"GameCfg":{"ForAnchor":1}})");
    EXPECT_EQ(sw.ForAnchor, 1);
    EXPECT_TRUE(game::GameConfig::Instance()->ForAnchor);

    // Zero must switch logging off in LogCtrl and in GameConfig as well, not just in SwMgr. The
    // value 1 then turns it on again and enables the console with it.
    apply(R"({"GameCfg":{"useLog":0}})");
    EXPECT_FALSE(game::LogCtrl::IsLog());
    EXPECT_FALSE(game::GameConfig::Instance()->useLog);
    apply(R"({"GameCfg":{"useLog":1}})");
    EXPECT_TRUE(sw.UseLog);
    EXPECT_TRUE(game::LogCtrl::IsLog());
    EXPECT_TRUE(engine::Debug::ConsoleEnabled());

    // The version for oGameVersion comes in a blob of its own, under "v", and is read from text as
    // well.
    const nlohmann::json ogame = nlohmann::json::parse(R"({"v":"12"})");
    sw.InitOGameKey(&ogame);
    EXPECT_EQ(sw.oGameVersion, 12);
    sw.InitSwKey(nullptr);  // no blob: nothing changes
    EXPECT_EQ(sw.RateType, 2);
    engine::Debug::SetConsoleEnabled(console);
    engine::lua::Logger::SetUseLog(luaLog);
}

class QhKeyTest : public test::SdkTest {};

TEST_F(QhKeyTest, AReplyIsAcceptedOnlyWithANumericRetOfZero) {
    struct Case {
        bool requestOk;
        const char* body;
        bool accepted;
    };
    // A missing or unreadable ret is a refusal and must not pass for zero, and a failed request is
    // refused even if its body says 0. The refused replies carry the text "refused", so one that
    // was stored by mistake would show in the lookups after the loop.
    const Case cases[] = {
        {true, R"({"ret":0,"ABcfg":{"GameCfg":{"levelVersion":5}},"VelmoCfg":"{\"GameCfg\":{}}"})", true},
        {true, R"({"ret":"0","ABcfg":"second"})", true},
        {true, R"({"ret":1,"ABcfg":"refused"})", false},
        {true, R"({"ret":"abc","ABcfg":"refused"})", false},
        {true, R"({"ret":"","ABcfg":"refused"})", false},
        {true, R"({"ABcfg":"refused"})", false},
        {true, "not json", false},
        {false, R"({"ret":0,"ABcfg":"refused"})", false},
    };
    game::GFW_QhKey qhKey;
    std::vector<bool> completions;
    // The handler hears of each reply, accepted or not, whereas the OnUpdateQHKey message below
    // goes out only for an accepted one.
    qhKey.gfw_QhKeyHandle.Add(
        game::GFW_QhKey::Handler([&](bool ok, const nlohmann::json&) { completions.push_back(ok); }));
    int updates = 0;
    game::MessageCenter::Add(game::MsgKey::OnUpdateQHKey, [&](game::BaseMsg&) { ++updates; });
    // Asking before a reply has arrived is allowed and gives empty text.
    EXPECT_EQ(qhKey.GetQhByKey("ABcfg"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The list is cleared for each row, while the update counter runs on and is compared by
        // difference.
        completions.clear();
        const int before = updates;
        engine::LogCapture log;
        qhKey.OnReply(c.requestOk, c.body);
        EXPECT_EQ(completions, std::vector<bool>{c.accepted});
        EXPECT_EQ(updates - before, c.accepted ? 1 : 0);
        EXPECT_EQ(log.Contains("qhkey -> get faild"), !c.accepted);
    }
    // The last accepted reply stays; members are handed out as text.
    EXPECT_EQ(qhKey.GetQhByKey("ABcfg"), "second");
    EXPECT_EQ(qhKey.GetQhByKey("ret"), "0");
    EXPECT_EQ(qhKey.GetQhByKey("none"), "");
    // The handler holds a reference to the local counter, so it has to be removed before this
    // function returns.
    game::MessageCenter::ClearAll();
}

}  // namespace
