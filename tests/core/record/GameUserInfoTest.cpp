/*
 * Runs GameUserInfo through its setters, item bag, login and reload paths, then checks the stored
 * preferences, the log, the recorded events and what reached the fixture's sdk object. A setter
 * changes the record or bag in memory at once, while the write to PlayerPrefs and the upload
 * follow after a delay, so a test that looks at either first lets the time pass with
 * PassSaveDelay() or Frames(). Preferences and log are shared by all objects in a test, so a loop
 * that needs a clean start for each case clears them itself. The later tests cover who owns a
 * record once it has been replaced or handed over.
 */
#include "core/record/GameUserInfo.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/SystemInfoMgr.h"
#include "core/timers/vp_Timer.h"
#include "engine/Random.h"
#include "tests/core/record/RecordFixture.h"

namespace {

using engine::LogType;
using engine::PlayerPrefs;
using game::GameUserInfo;
using game::LoginUser;
using game::UserGameData;

// Log text that marks one write of the record. Counting it tells a repeated write of an equal
// record from no write, which the stored text alone could not show.
constexpr const char* kRecordWrite = "SetString key=baseUserData";

class GameUserInfoTest : public test::RecordTest {
protected:
    /// A record saved by an earlier run.
    void StoreRecord(int uid, int level) {
        // Goes straight to PlayerPrefs, so it must run before the object under test loads its
        // record. The name is fixed to "Ann" so that login cases can tell the saved name from the
        // login's "Zed" and the server's "Srv". Such a direct store is not counted under
        // kRecordWrite: the login test stores this way and still expects a count of zero.
        UserGameData saved("Ann");
        saved.uid = uid;
        saved.level = level;
        PlayerPrefs::SetString(GameUserInfo::kRecordKey, saved.ToJson());
    }
};

TEST_F(GameUserInfoTest, ChangesWithinTheDelayGiveOneWriteOfTheLatestState) {
    GameUserInfo info;
    info.SetLevel(5);
    info.SetLevel(6);
    // The two quarter-second frames bracket the save delay: at 0.25 s nothing is stored yet, at
    // 0.5 s the write lands. Both level changes share it, so the stored level is 6, although each
    // of them raised its own event.
    Frames(1, 0.25f);
    EXPECT_FALSE(PlayerPrefs::HasKey(GameUserInfo::kRecordKey));
    Frames(1, 0.25f);
    EXPECT_EQ(LogCount(kRecordWrite), 1u);
    EXPECT_EQ(test::ReadRecord(PlayerPrefs::GetString(GameUserInfo::kRecordKey)).level, 6);
    EXPECT_EQ(EventCount("LevelChanged[]"), 2u);

    // The same value again: no write, but the event still goes out.
    info.SetLevel(6);
    PassSaveDelay();
    EXPECT_EQ(LogCount(kRecordWrite), 1u);
    EXPECT_EQ(EventCount("LevelChanged[]"), 3u);
}

TEST_F(GameUserInfoTest, SettersWriteOnlyWhenTheValueChanges) {
    struct Case {
        const char* what;
        std::function<void(GameUserInfo&)> act;
        bool writes;
    };
    // The "same" rows lean on the defaults of a fresh record: not rated, rate time 0, dress
    // background 1, name "visitor". If a default changes, its row has to change too. Absent and
    // empty are different values here, so going from absent to "" is a change and writes.
    const std::vector<Case> cases = {
        {"Rated new", [](GameUserInfo& i) { i.SetRated(true); }, true},
        {"Rated same", [](GameUserInfo& i) { i.SetRated(false); }, false},
        {"NextRateTime new", [](GameUserInfo& i) { i.SetNextRateTime(99); }, true},
        {"NextRateTime same", [](GameUserInfo& i) { i.SetNextRateTime(0); }, false},
        {"IconFrameId new", [](GameUserInfo& i) { i.SetIconFrameId(4); }, true},
        {"CurDressBg same", [](GameUserInfo& i) { i.SetCurDressBg(1); }, false},
        {"GameGuide absent to empty", [](GameUserInfo& i) { i.SetGameGuide(""); }, true},
        {"FbUrl absent to absent", [](GameUserInfo& i) { i.SetFbUrl(std::nullopt); }, false},
        {"Name same non-empty", [](GameUserInfo& i) { i.SetName("visitor"); }, false},
        {"Name over an empty name",
         [](GameUserInfo& i) {
             // An empty stored name counts as unset, so even setting the equal value "" writes.
             // Only an equal, non-empty name is skipped.
             i.SetUserGameData(R"({"nickName":""})");
             i.SetName("");
         },
         true},
        {"Name over an absent name",
         [](GameUserInfo& i) {
             // JSON null makes the name absent. "visitor" then writes, whereas the same call on a
             // fresh record, which already bears that name, does not.
             i.SetUserGameData(R"({"nickName":null})");
             i.SetName("visitor");
         },
         true},
        {"LocalUrl empty ignored", [](GameUserInfo& i) { i.SetLocalUrl(""); }, false},
        {"FBNickName absent ignored", [](GameUserInfo& i) { i.SetFBNickName(std::nullopt); }, false},
        {"FBNickName new", [](GameUserInfo& i) { i.SetFBNickName("fb"); }, true},
        {"ChallengeLevel new", [](GameUserInfo& i) { i.SetChallengeLevel(2); }, true},
        {"UID is plain", [](GameUserInfo& i) { i.SetUID(42); }, false},
        {"FaceBookId is plain", [](GameUserInfo& i) { i.SetFaceBookId(42); }, false},
        {"AddGotPack twice", [](GameUserInfo& i) { i.AddGotPack(3), i.AddGotPack(3); }, true},
        {"RemoveChallengeRewardLevel absent", [](GameUserInfo& i) { i.RemoveChallengeRewardLevel(3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the count would include the writes of earlier cases.
        log.Clear();
        PlayerPrefs::DeleteAll();
        GameUserInfo info;
        c.act(info);
        // Must pass while info is still in scope and before the next case clears the log, so that
        // a write is counted for the case that caused it.
        PassSaveDelay();
        // One write is the most a case can expect, however many changes it makes: they all fall
        // within one delay.
        EXPECT_EQ(LogCount(kRecordWrite), c.writes ? 1u : 0u);
    }
}

TEST_F(GameUserInfoTest, NameAndEmptyTextsFollowTheirRules) {
    GameUserInfo info;
    // The name is already "visitor", yet the event goes out, which is why two events are expected
    // after the second call.
    info.SetName("visitor");
    info.SetName("Bob");
    EXPECT_EQ(EventCount("NameChanged[]"), 2u);
    EXPECT_EQ(info.Name(), "Bob");
    // Copied by value before the setter runs, so the later comparison is with the old text and not
    // with whatever the record holds by then. The dereference needs a fresh record to have a
    // picture.
    const std::string picture = *info.LocalUrl();
    info.SetLocalUrl("");
    info.SetFBNickName("");
    EXPECT_EQ(info.LocalUrl(), picture);
    EXPECT_FALSE(info.FBNickName().has_value());
}

TEST_F(GameUserInfoTest, StreakAndFailCounts) {
    GameUserInfo info;
    // The plain getter caps the streak at 3, while the true count keeps the full 5.
    info.SetStreakTimes(5);
    EXPECT_EQ(info.StreakTimes(), 3);
    EXPECT_EQ(info.GetTrueStreakTimes(), 5);
    // A fail count of zero is not a failure and leaves the streak alone. The count of 1 below ends
    // it: the true streak drops to 0, and the last streak reads 3, the capped figure, not 5.
    info.SetFailTimes(0);
    EXPECT_EQ(info.GetTrueStreakTimes(), 5);
    info.SetFailTimes(1);
    EXPECT_EQ(info.GetTrueStreakTimes(), 0);
    EXPECT_EQ(info.LastStreakTimes(), 3);
    // A negative streak is stored as 0.
    info.SetStreakTimes(-2);
    EXPECT_EQ(info.GetTrueStreakTimes(), 0);
}

TEST_F(GameUserInfoTest, AStoredZeroQualityReadsAsTheDeviceTierWithoutAWrite) {
    // The stored 0 means that no quality was chosen, so the getter falls back to the device tier,
    // which reads as 2 for mid. The fallback happens on reading and must not count as a change,
    // hence no write below.
    game::SystemInfoMgr::Instance().curType = game::SystemInfoMgr::MOBILE_TYPE::mid;
    GameUserInfo info;
    info.SetUserGameData(R"({"qualityLevel":0})");
    EXPECT_EQ(info.QualityLevel(), 2);
    PassSaveDelay();
    EXPECT_EQ(LogCount(kRecordWrite), 0u);
    // The singleton outlives this test, so the tier is set to high again for the tests that
    // follow.
    game::SystemInfoMgr::Instance().curType = game::SystemInfoMgr::MOBILE_TYPE::high;
}

TEST_F(GameUserInfoTest, BagWritesEventsAndCounts) {
    GameUserInfo info;
    // The last argument makes the change silent: the count is set but no event is raised.
    info.SetItem(3, 10, true);
    info.SetItem(4, 3, true);
    EXPECT_TRUE(events.empty());

    // Counts are floored at zero: setting -5 gives 0, and taking 10 from the 3 of item 4 below
    // gives 0 as well.
    info.SetItem(3, -5, false);
    EXPECT_EQ(info.GetItemCount(3), 0);
    EXPECT_EQ(EventCount("ItemChange[3]"), 1u);
    info.AddItemCount(4, -10);
    EXPECT_EQ(info.Life(), 0);
    PassSaveDelay();
    EXPECT_EQ(PlayerPrefs::GetString(GameUserInfo::kItemsKey),
              R"({"3":{"ID":3,"Count":0,"Time":0},"4":{"ID":4,"Count":0,"Time":0}})");
    // Both changes fell within one delay, so the bag is written once and sent to the SDK once,
    // with the same text as the stored one.
    ASSERT_EQ(sdk->props.size(), 1u);
    EXPECT_EQ(sdk->props[0], "items=" + PlayerPrefs::GetString(GameUserInfo::kItemsKey));

    info.SetItem(3, 0, true);  // silent
    PassSaveDelay();
    EXPECT_EQ(sdk->props.size(), 1u);
    info.AddItemCount(4, 0);  // always writes
    PassSaveDelay();
    EXPECT_EQ(sdk->props.size(), 2u);

    // A valid id that is not in the bag counts as 0, while id 0 is refused with -1 and an error in
    // the log. Asking for a count does not create an entry, so GetItem(6) is still null
    // afterwards.
    EXPECT_EQ(info.GetItemCount(6), 0);
    EXPECT_EQ(info.GetItemCount(0), -1);
    EXPECT_TRUE(log.Contains(LogType::Error, "SetItem id is error"));
    EXPECT_EQ(info.GetItem(6), nullptr);
}

TEST_F(GameUserInfoTest, ItemTextIsIdAndCount) {
    GameUserInfo info;
    // The text is split at the underscore: "4_7" sets item 4 to 7, which Life() reads.
    info.SetItem(std::string_view("4_7"));
    EXPECT_EQ(info.Life(), 7);
    // Too few or too many parts are logged and ignored.
    for (const char* bad : {"4", "4_7_1"}) {
        info.SetItem(std::string_view(bad));
        EXPECT_TRUE(log.Contains(LogType::Error, std::string("SetItem is error,k_v=") + bad)) << bad;
    }
    // With the right number of parts, a part that is not a number throws instead of being logged.
    // The count stays 7, so nothing was changed before the throw.
    EXPECT_THROW(info.SetItem(std::string_view("4_x")), std::invalid_argument);
    EXPECT_EQ(info.Life(), 7);
}

TEST_F(GameUserInfoTest, RecordUploadOnlyForALoggedInOwner) {
    GameUserInfo info;
    info.SetLevel(2);
    // With no user id the record is still stored locally, but nothing is uploaded.
    PassSaveDelay();
    EXPECT_TRUE(PlayerPrefs::HasKey(GameUserInfo::kRecordKey));
    EXPECT_TRUE(sdk->uploads.empty());

    // Setting the id does not schedule a write, so the level change that follows is what triggers
    // the upload.
    info.SetUID(7);
    info.SetLevel(3);
    PassSaveDelay();
    ASSERT_EQ(sdk->uploads.size(), 1u);
    EXPECT_EQ(sdk->uploads[0], "baseUserData=" + info.toString());
}

TEST_F(GameUserInfoTest, RecordAndBagComeBackAfterReopen) {
    {
        // The inner scope ends this object before Reopen(), so what the second one knows must come
        // from the stored text.
        GameUserInfo info;
        info.SetLevel(12);
        info.SetName("Zoë");
        info.AddChallengeRewardLevel(4);
        info.SetItem(10, 1, false);
        info.SetItem(3, 250, false);
        // Edits the bag's own entry through the shared pointer, with no setter involved. It
        // reaches the store only because the write scheduled by SetItem is still pending and takes
        // the bag as it is when it runs.
        info.GetItem(3)->Time = 8;
        PassSaveDelay();
    }
    Reopen();
    events.clear();
    GameUserInfo info;
    ASSERT_TRUE(info.IsHasLocalInfo());
    const std::shared_ptr<UserGameData> saved = info.LoadLoaclInfo();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->level, 12);
    EXPECT_EQ(saved->nickName, "Zoë");
    EXPECT_EQ(saved->crLevelIds, std::vector<int>{4});
    EXPECT_EQ(info.LoadLoaclInfo(), saved);  // cached
    // False means that a stored record was found and adopted; true, as in the unreadable-record
    // test, means that a fresh visitor was made.
    EXPECT_FALSE(info.Init());
    EXPECT_EQ(info.Level(), 12);

    // Empty text makes the bag load from the preferences. Loading is not a change, so no item
    // event may be raised.
    info.InitUserItems("");
    EXPECT_EQ(info.ItemsJson(), R"({"10":{"ID":10,"Count":1,"Time":0},"3":{"ID":3,"Count":250,"Time":8}})");
    EXPECT_TRUE(events.empty());
}

TEST_F(GameUserInfoTest, AnUnreadableRecordIsKeptAsideAndAFreshOneStarts) {
    // Text cut off in the middle. Loading moves it to the ".corrupt" key and removes the original,
    // so the bad text is neither lost nor read again.
    PlayerPrefs::SetString(GameUserInfo::kRecordKey, "{\"level\":");
    GameUserInfo info;
    EXPECT_EQ(info.LoadLoaclInfo(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "baseUserData.corrupt"));
    EXPECT_EQ(PlayerPrefs::GetString("baseUserData.corrupt"), "{\"level\":");
    EXPECT_FALSE(PlayerPrefs::HasKey(GameUserInfo::kRecordKey));

    // A record whose value does not fit is unreadable too; an earlier copy is not overwritten.
    PlayerPrefs::SetString(GameUserInfo::kRecordKey, R"({"level":"high"})");
    // Well-formed JSON, but the level is a text. The first ".corrupt" copy is still there, so this
    // one goes to "corrupt2".
    EXPECT_TRUE(info.Init());  // a fresh visitor
    EXPECT_EQ(info.Level(), 1);
    EXPECT_EQ(PlayerPrefs::GetString("baseUserData.corrupt"), "{\"level\":");
    EXPECT_EQ(PlayerPrefs::GetString("baseUserData.corrupt2"), R"({"level":"high"})");

    PlayerPrefs::SetString(GameUserInfo::kItemsKey, "[1,2]");
    // Puts 5 in memory only, to show that an unreadable stored bag leaves the current one
    // untouched instead of emptying it.
    info.SetItem(3, 5, true);
    info.InitUserItems("");
    EXPECT_EQ(info.Coin(), 5);
    EXPECT_EQ(PlayerPrefs::GetString("itemsData.corrupt"), "[1,2]");
    // Text passed in is checked in the same way: "x" is no item id, so the whole bag is refused
    // and the 5 stays.
    info.InitUserItems(R"({"x":{}})");
    EXPECT_TRUE(log.Contains(LogType::Error, "InitUserItems: not an item bag"));
    EXPECT_EQ(info.Coin(), 5);
}

TEST_F(GameUserInfoTest, DeleteAllInfoResetsEveryFieldAndDropsEverySavedCopy) {
    StoreRecord(5, 30);
    PlayerPrefs::SetString(GameUserInfo::kItemsKey, R"({"3":{"ID":3,"Count":9,"Time":0}})");
    GameUserInfo info;
    // Also fills the cache of the saved record, which DeleteAllInfo has to drop; otherwise the
    // later LoadLoaclInfo() would still return the old record.
    ASSERT_NE(info.LoadLoaclInfo(), nullptr);
    info.Init(LoginUser{5, std::nullopt}, "");
    info.InitUserItems("");
    info.SetFailTimes(4);
    info.AddGotPack(8);
    info.SetFbUrl("http://pic");  // a write is pending

    // A fresh record draws on the random generator, so the same seed is set before each of the two
    // builds. Without the second call the texts could differ although the reset was complete.
    engine::Random::InitState(7);
    const std::string fresh = UserGameData().ToJson();
    engine::Random::InitState(7);
    info.DeleteAllInfo();
    EXPECT_EQ(info.toString(), fresh);
    EXPECT_EQ(EventCount("OnDelUserAccount[]"), 1u);
    EXPECT_EQ(info.LoadLoaclInfo(), nullptr);
    // The write scheduled before the deletion must not bring the record back once its delay is
    // over.
    PassSaveDelay();
    EXPECT_FALSE(PlayerPrefs::HasKey(GameUserInfo::kRecordKey));
    // The bag is not part of the reset: the 9 coins remain in memory and in the store.
    EXPECT_EQ(info.Coin(), 9);
    EXPECT_TRUE(PlayerPrefs::HasKey(GameUserInfo::kItemsKey));

    info.SetUID(5);
    info.SetLevel(9);
    // The id and level set just above make sure that the values checked below come from
    // CreateVisitor() and not from the earlier deletion.
    info.CreateVisitor();
    EXPECT_EQ(info.UID(), -1);
    EXPECT_EQ(info.Sex(), 1);
    EXPECT_EQ(info.Level(), 1);
    EXPECT_EQ(info.Name(), "visitor");
    EXPECT_EQ(events.back(), "LevelChanged[]");
}

TEST_F(GameUserInfoTest, LoginAdoptsTheRightRecord) {
    struct Case {
        const char* what;
        bool saved;
        int loginId;
        const char* loginName;  // null: the login carries none
        std::string serverData;
        int code;
        int uid;
        int level;
        std::string name;
    };
    // A matching id or a guest login gives code 0 and keeps the saved record whole, name included.
    // A new id gives 1 when it takes over the saved or fresh record, and 2 when it adopts the
    // server's. With a new id the login's nickname wins if there is one: the server row ends with
    // level 44 but the name "Zed", not "Srv". Unreadable server data counts as none.
    const std::vector<Case> cases = {
        {"same owner", true, 5, "Zed", "", 0, 5, 30, "Ann"},
        {"new id keeps the saved record", true, 9, "Zed", "", 1, 9, 30, "Zed"},
        {"new id without a nickname", true, 9, nullptr, "", 1, 9, 30, "Ann"},
        {"new id adopts the server's", true, 9, "Zed", R"({"level":44,"nickName":"Srv"})", 2, 9, 44, "Zed"},
        {"guest keeps the saved owner", true, 0, "Zed", "", 0, 5, 30, "Ann"},
        {"unreadable server data", true, 9, nullptr, "{oops", 1, 9, 30, "Ann"},
        {"nothing saved", false, 9, nullptr, "", 1, 9, 1, "visitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        if (c.saved) StoreRecord(5, 30);
        LoginUser login;
        login.userId = c.loginId;
        // Left unset for a null entry, so that a missing nickname is tested and not an empty one.
        if (c.loginName) login.nickName = c.loginName;
        GameUserInfo info;
        EXPECT_EQ(info.Init(login, c.serverData), c.code);
        EXPECT_EQ(info.UID(), c.uid);
        EXPECT_EQ(info.Level(), c.level);
        EXPECT_EQ(info.Name(), c.name);
        EXPECT_FALSE(test::ReadRecord(info.toString()).isNew);
    }
    PassSaveDelay();
    EXPECT_EQ(LogCount(kRecordWrite), 0u);  // adopting writes nothing
}

TEST_F(GameUserInfoTest, AVisitorRecordTakesTheSdkUserId) {
    sdk->userId = 77;
    GameUserInfo info;
    // An id of -1 marks a visitor, and the SDK's user id 77 takes its place while the rest of the
    // record is kept.
    info.SetUserGameData(R"({"uid":-1,"level":3})");
    EXPECT_EQ(info.UID(), 77);
    EXPECT_EQ(info.Level(), 3);
    // Unreadable text is logged and the current record stays: the level is still 3, not the
    // default 1.
    info.SetUserGameData("not json");
    EXPECT_EQ(info.Level(), 3);
    EXPECT_TRUE(log.Contains(LogType::Error, "SetUserGameData: not a player record"));
}

TEST_F(GameUserInfoTest, ChallengeLevels) {
    GameUserInfo info;
    EXPECT_TRUE(info.IsChallengeLevelComplete(0));
    // Levels below the current one are complete: with 5 set, 4 is and 5 is not.
    info.SetChallengeLevel(5);
    EXPECT_TRUE(info.IsChallengeLevelComplete(4));
    EXPECT_FALSE(info.IsChallengeLevelComplete(5));
    // Adding level 5 to the reward levels also makes it complete. Removing it below takes back
    // only the reward, not the completion.
    info.AddChallengeRewardLevel(5);
    EXPECT_TRUE(info.IsChallengeRewardLevel(5));
    EXPECT_TRUE(info.IsChallengeLevelComplete(5));
    info.RemoveChallengeRewardLevel(5);
    EXPECT_FALSE(info.IsChallengeRewardLevel(5));
    EXPECT_TRUE(info.IsChallengeLevelComplete(5));
}

}  // namespace

namespace {

TEST_F(GameUserInfoTest, ClearResetsTheVisitorFieldsOnly) {
    GameUserInfo info;
    // Gives every field checked below a value other than its default, so that a reset can be told
    // from a field that was never set.
    info.SetUserGameData(R"({"nickName":"Ann","level":30,"uid":5,"qualityLevel":1,"picUrl":"http://p",)"
                         R"("failTimes":2,"gotLimitPacks":[8],"findLevel":4})");
    info.Clear();
    EXPECT_EQ(info.Name(), "visitor");
    EXPECT_EQ(info.Level(), 1);
    EXPECT_EQ(info.UID(), -1);
    EXPECT_EQ(info.QualityLevel(), static_cast<int>(game::SystemInfoMgr::Instance().MobileType()));
    // rfind with position 0 is a prefix test: it gives 0 only if the text starts with "friend_tx".
    EXPECT_EQ(info.LocalUrl()->rfind("friend_tx", 0), 0u);
    // The rest stays; only DeleteAllInfo wipes everything.
    EXPECT_EQ(info.FailTimes(), 2);
    EXPECT_TRUE(info.IsPackGot(8));
    EXPECT_EQ(info.FindLevel(), 4);
    info.DeleteAllInfo();
    EXPECT_EQ(info.FailTimes(), 0);
    EXPECT_FALSE(info.IsPackGot(8));
}

TEST_F(GameUserInfoTest, ReplacedRecordsAndEntriesLiveOnlyWhileSomeoneHoldsThem) {
    // Both Init() and LoadLoaclInfo() read this record, so it has to be stored before the cases
    // run.
    StoreRecord(5, 30);
    GameUserInfo info;
    struct Case {
        const char* what;
        // The pointer is weak and untyped, so records and bag entries fit one table and looking at
        // them does not keep them alive.
        std::function<std::weak_ptr<void>()> take;  // a record or entry about to be replaced
        std::function<void()> replace;
    };
    const std::vector<Case> cases = {
        {"current record, new text", [&] { return std::weak_ptr<void>(info.CurrentRecord()); },
         [&] { info.SetUserGameData(R"({"level":2})"); }},
        {"current record, stored one", [&] { return std::weak_ptr<void>(info.CurrentRecord()); }, [&] { info.Init(); }},
        {"cached saved record", [&] { return std::weak_ptr<void>(info.LoadLoaclInfo()); },
         [&] { info.ClearTempUserInfo(); }},
        {"bag entry",
         [&] {
             // Sets the entry on each call, because take runs a second time after the bag has been
             // replaced.
             info.SetItem(3, 4, true);
             return std::weak_ptr<void>(info.GetItem(3));
         },
         [&] { info.InitUserItems(R"({"3":{"ID":3,"Count":1,"Time":0}})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The shared pointer made inside take is gone by the end of this statement, leaving info
        // as the owner. If the object survives replace, something in GameUserInfo still holds on
        // to it.
        std::weak_ptr<void> freed = c.take();
        ASSERT_FALSE(freed.expired());
        c.replace();
        EXPECT_TRUE(freed.expired());

        // A holder keeps it alive, readable and detached.
        std::shared_ptr<void> held = c.take().lock();
        c.replace();
        EXPECT_TRUE(held);
    }
}

TEST_F(GameUserInfoTest, AHandedOverRecordIsTheCurrentOne) {
    sdk->userId = 12;
    GameUserInfo info;
    auto record = std::make_shared<UserGameData>("Kim");
    info.SetUserGameData(record);
    EXPECT_EQ(info.CurrentRecord(), record);
    EXPECT_EQ(record->uid, 12);  // a visitor record takes the SDK's user id
    // The record is shared and not copied: an edit from outside shows through info, and a setter
    // on info shows in record.
    record->level = 17;
    EXPECT_EQ(info.Level(), 17);
    info.SetLevel(18);
    EXPECT_EQ(record->level, 18);
    PassSaveDelay();
    EXPECT_EQ(test::ReadRecord(PlayerPrefs::GetString(GameUserInfo::kRecordKey)).level, 18);

    // A null record does not leave the old one in place; a fresh visitor record takes over.
    info.SetUserGameData(std::shared_ptr<UserGameData>());
    EXPECT_NE(info.CurrentRecord(), record);
    EXPECT_EQ(info.Name(), "visitor");
}

}  // namespace

namespace {

TEST_F(GameUserInfoTest, PendingSavesSurviveACancelOfAllDelayedCalls) {
    GameUserInfo info;
    // Both writes, record and bag, are still waiting when CancelAll() runs, so each has to be out
    // of its reach.
    info.SetLevel(7);
    info.SetItem(3, 4, false);
    game::vp_Timer::CancelAll();  // what leaving a level does
    PassSaveDelay();
    EXPECT_EQ(test::ReadRecord(PlayerPrefs::GetString(GameUserInfo::kRecordKey)).level, 7);
    EXPECT_EQ(info.GetItemCount(3), 4);
    // The search text stops after the count, so the entry's time is not compared.
    EXPECT_NE(PlayerPrefs::GetString(GameUserInfo::kItemsKey).find(R"("3":{"ID":3,"Count":4)"), std::string::npos);
}

}  // namespace
