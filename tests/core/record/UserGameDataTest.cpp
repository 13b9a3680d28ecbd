/*
 * Pins the JSON form of the user record and the "id_count_time" text form of PropInfo. The record
 * is tested as exact output, as input with absent, null, unknown or malformed members, and after
 * the reset done by its bool constructor. That reset also depends on two pieces of global state,
 * the device tier in SystemInfoMgr and the engine's random generator, so its test sets both first.
 */
#include "core/record/UserGameData.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/SystemInfoMgr.h"
#include "core/record/PropInfo.h"
#include "engine/Random.h"

namespace {

using game::PropInfo;
using game::UserGameData;

TEST(UserGameDataTest, WritesEveryFieldInOrderCompactly) {
    UserGameData record("Zoë");
    record.picUrl = "friend_tx2";
    record.crLevelIds = {3, 4};
    // Compares the whole text, so a moved, renamed or added member fails here. Optional strings
    // without a value are written as null, not left out.
    EXPECT_EQ(record.ToJson(),
              R"({"nickName":"Zoë","level":1,"uid":-1,"isNew":false,"modelId":0,"picUrl":"friend_tx2",)"
              R"("fbUrl":null,"fbNickName":null,"facebookId":0,"curSceneId":0,"qualityLevel":3,"findLevel":1,)"
              R"("IconFrame":0,"IconFrameId":1,"failTimes":0,"lastStreakTimes":0,"streakTimes":0,"guideLevel":0,)"
              R"("playedLevel":0,"cLevel":0,"curCLPlayTimes":0,"crLevelIds":[3,4],"cPickedLevelIds":[],)"
              R"("rated":false,"nextRateTime":0,"gameGuide":null,"infiniteGuided":false,"jewelryGuided":false,)"
              R"("jewelryOpenGuided":false,"adProp":0,"teamUnlocked":false,"gotLimitPacks":[],"fisrstPhoto":true,)"
              R"("curDressBg":1})");
}

TEST(UserGameDataTest, ReadingKeepsDefaultsForAbsentKeysAndIgnoresUnknownOnes) {
    UserGameData record;
    // An explicit null empties nickName, whereas an absent key such as curDressBg leaves the
    // default alone.
    ASSERT_TRUE(
        UserGameData::FromJson(R"({"level":7,"fbUrl":"u","nickName":null,"gotLimitPacks":[2],"future":1})", record));
    EXPECT_EQ(record.level, 7);
    EXPECT_EQ(record.fbUrl, "u");
    EXPECT_FALSE(record.nickName.has_value());
    EXPECT_EQ(record.gotLimitPacks, std::vector<int>{2});
    EXPECT_EQ(record.curDressBg, 1);
    EXPECT_TRUE(record.fisrstPhoto);
    UserGameData again;
    ASSERT_TRUE(UserGameData::FromJson(record.ToJson(), again));
    EXPECT_EQ(again.ToJson(), record.ToJson());

    // A failed read names the member.
    struct Bad {
        const char* text;
        const char* field;
    };
    // The field stays empty when the document itself is unusable. Otherwise it names the member,
    // with an index for a list element: "a" in [1,"a"] is reported as crLevelIds[1].
    for (const Bad& bad :
         {Bad{"", ""}, Bad{"[1]", ""}, Bad{R"({"level":"x"})", "level"}, Bad{R"({"crLevelIds":5})", "crLevelIds"},
          Bad{R"({"crLevelIds":[1,"a"]})", "crLevelIds[1]"}}) {
        UserGameData into;
        const game::JsonReadResult read = UserGameData::FromJson(bad.text, into);
        EXPECT_FALSE(read.ok()) << bad.text;
        EXPECT_EQ(read.field, bad.field) << bad.text;
    }
}

TEST(UserGameDataTest, ResetTakesTheDeviceTierAndABuiltInPicture) {
    game::SystemInfoMgr::Instance().curType = game::SystemInfoMgr::MOBILE_TYPE::low;
    // A fixed seed makes the 30 picks repeatable.
    engine::Random::InitState(1);
    for (int i = 0; i < 30; ++i) {
        UserGameData record(true);
        EXPECT_TRUE(record.isNew);
        // The low tier gives 1; without a reset the default is 3.
        EXPECT_EQ(record.qualityLevel, 1);
        const std::string pic = record.picUrl.value_or("");
        // Nine characters of "friend_tx" plus one digit from 1 to 6.
        ASSERT_EQ(pic.size(), 10u);
        EXPECT_EQ(pic.substr(0, 9), "friend_tx");
        EXPECT_TRUE(pic[9] >= '1' && pic[9] <= '6') << pic;
    }
    // The instance is shared, so the low tier would otherwise carry over into later tests.
    game::SystemInfoMgr::Instance().curType = game::SystemInfoMgr::MOBILE_TYPE::high;
}

TEST(PropInfoTest, TextFormIsIdCountTime) {
    const PropInfo item("3_250_8");
    EXPECT_EQ(item.ID, 3);
    EXPECT_EQ(item.Count, 250);
    EXPECT_EQ(item.Time, 8);
    EXPECT_EQ(item.toString(), "3_250_8");
    // In turn: empty, too few parts, too many parts, an empty part, and a part that is not a
    // number.
    for (const char* bad : {"", "3_250", "3_250_8_1", "3__8", "a_1_2"})
        EXPECT_THROW(PropInfo{std::string_view(bad)}, std::invalid_argument) << bad;
}

}  // namespace
