/*
 * Exercises LocalDataManager, the component that publishes a GameUserInfo and a LocalSetting
 * through its static instance(), from creation and reset to day changes and use from Lua. Tests
 * add the manager first, because the scripts reach the record through that instance. Record
 * changes made by C++ or by a script end up in the same object and are stored only after the save
 * delay. The day timer runs on a thread of its own and may only queue its event, which the main
 * thread delivers later.
 */
#include "core/record/LocalDataManager.h"

#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/MsgKey.h"
#include "core/lua/LuaManager.h"
#include "engine/GameObject.h"
#include "engine/lua/LuaState.h"
#include "tests/core/record/RecordFixture.h"

namespace {

using engine::PlayerPrefs;
using game::LocalDataManager;
using game::MessageCenter;
using game::SDK::Scripts::Utils::Common;

class LocalDataManagerTest : public test::RecordTest {
protected:
    // Creation already loads the settings, so preferences that a test wants seen must be stored
    // before this call.
    LocalDataManager* AddManager() { return engine::GameObject::Create("LuaMain")->AddComponent<LocalDataManager>(); }
    /// The VM as the player's Lua host creates it, with everything start-up registers.
    engine::lua::LuaState& PlayerVm() {
        auto* host = engine::GameObject::Create("LuaHost")->AddComponent<game::LuaManager>();
        return *host->lua;
    }
};

std::tm LocalTime(int hour, int minute, int second) {
    std::tm t{};
    // Years count from 1900 and months from 0, so the date is 1 April 2024. Only the time of day
    // differs between cases.
    t.tm_year = 124;
    t.tm_mon = 3;
    t.tm_mday = 1;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST_F(LocalDataManagerTest, CreationPublishesAFreshRecordAndTheStoredSettings) {
    PlayerPrefs::SetString(game::LocalSetting::kKey, R"({"ShakeOn":false})");
    PlayerPrefs::SetString(game::GameUserInfo::kRecordKey, R"({"level":9})");
    LocalDataManager* manager = AddManager();
    EXPECT_EQ(LocalDataManager::instance(), manager);
    ASSERT_NE(manager->UserInfo(), nullptr);
    EXPECT_EQ(manager->UserInfo()->Level(), 1);  // the saved record waits for the scripts
    EXPECT_FALSE(manager->LocalSetting()->ShakeOn());

    manager->UserInfo()->SetLevel(4);
    game::GameUserInfo* before = manager->UserInfo();
    // Replaces both objects with defaults in memory but leaves the stored text alone, so ShakeOn
    // reads true here while the preferences still say false at the end.
    manager->ResetData();
    EXPECT_NE(manager->UserInfo(), before);
    EXPECT_TRUE(manager->LocalSetting()->ShakeOn());
    PassSaveDelay();  // the replaced record's pending write still lands
    EXPECT_EQ(test::ReadRecord(PlayerPrefs::GetString(game::GameUserInfo::kRecordKey)).level, 4);
    EXPECT_EQ(PlayerPrefs::GetString(game::LocalSetting::kKey), R"({"ShakeOn":false})");

    // Destroying the component must also clear the static instance, or later callers would get a
    // dangling pointer.
    engine::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(LocalDataManager::instance(), nullptr);
}

// A change on every frame does not push the write back each time: the record
// is written once per save delay, and what is stored is never older than that.
TEST_F(LocalDataManagerTest, ChangesOnEveryFrameStillWriteOncePerSaveDelay) {
    LocalDataManager* manager = AddManager();
    game::GameUserInfo* info = manager->UserInfo();
    constexpr float kDt = 1.0f / 60.0f;
    constexpr int kFrames = 180;  // 3 s: six save delays
    // The cast drops the fraction, so float rounding may give 29 instead of 30. The limits below
    // hold for both, since 180 / 29 and 180 / 30 are each 6 in whole numbers.
    const int framesPerDelay = static_cast<int>(game::GameUserInfo::kSaveDelay / kDt);
    std::string stored = PlayerPrefs::GetString(game::GameUserInfo::kRecordKey);
    int writes = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        // A different value on every frame makes each write change the stored text, which is how
        // writes are counted, and shows at which frame the stored state was taken.
        info->SetLastStreakTimes(frame);
        // Asks for a save although one is already pending. If this restarted the delay, nothing
        // would be written as long as the changes kept coming.
        manager->SaveUserInfo();
        Frames(1, kDt);
        const std::string now = PlayerPrefs::GetString(game::GameUserInfo::kRecordKey);
        if (now == stored) continue;
        ++writes;
        stored = now;
        // The stored value may lag by one delay plus a frame for rounding: with 30 frames per
        // delay, a write seen at frame 60 must hold at least 29.
        EXPECT_GE(test::ReadRecord(now).lastStreakTimes, frame - framesPerDelay - 1) << "frame " << frame;
    }
    // Allows 5 or 6 writes, because rounding can push the last one past the final frame.
    EXPECT_GE(writes, kFrames / framesPerDelay - 1);
    EXPECT_LE(writes, kFrames / framesPerDelay);
}

TEST_F(LocalDataManagerTest, ChangeDayComparesUtcDates) {
    struct Case {
        const char* what;
        std::int64_t last;
        std::int64_t now;
        bool changed;
    };
    const std::int64_t march31late = 1711929540;  // 2024-03-31 23:59:00 UTC
    // Adding 120 s to 23:59 gives 00:01 on the next UTC day, so two minutes are enough for a
    // change, while an hour within the same day is not. A last login of 0 means there was none,
    // and a clock that went backwards does not count as a new day even though the dates differ.
    const std::vector<Case> cases = {
        {"never logged in", 0, march31late + 120, false},
        {"next UTC day", march31late, march31late + 120, true},
        {"same UTC day", march31late - 3600, march31late, false},
        {"clock behind the last login", march31late + 120, march31late, false},
    };
    LocalDataManager* manager = AddManager();
    for (const Case& c : cases) {
        // Starts from the opposite of the expected result, so a check that leaves the flag
        // untouched fails in either direction.
        manager->SetIsChangeDay(!c.changed);
        manager->CheckChangeDay(c.last, c.now);
        EXPECT_EQ(manager->IsChangeDay(), c.changed) << c.what;
    }
}

TEST_F(LocalDataManagerTest, DayTimerHandsChangeDayToTheMainThreadAtMidnightOnly) {
    std::vector<std::thread::id> listenerThreads;
    MessageCenter::Add(game::MsgKey::ChangeDay, game::MsgListener([&](game::BaseMsg&) {
                           listenerThreads.push_back(std::this_thread::get_id());
                       }));
    struct Case {
        std::tm local;
        std::size_t queued;
    };
    // The whole minute 00:00 counts as midnight, so 30 seconds past it still queues the event. The
    // minute before and the minute after queue nothing.
    const std::vector<Case> cases = {{LocalTime(0, 0, 30), 1}, {LocalTime(23, 59, 30), 0}, {LocalTime(0, 1, 10), 0}};
    for (const Case& c : cases) {
        const std::size_t heard = listenerThreads.size();
        // Joined before anything is checked, so the queue and the listener list are not read while
        // the other thread may still touch them.
        std::thread timerThread([&c] { LocalDataManager::OnDayTimer(c.local); });
        timerThread.join();
        EXPECT_EQ(Common::PendingCount(), c.queued) << c.local.tm_hour << ":" << c.local.tm_min;
        EXPECT_EQ(listenerThreads.size(), heard);  // nothing runs on the timer thread
        // Also empties the queue, so the next case counts from zero.
        Common::SendMessageByMainThread();         // the SDK host's per-frame drain
    }
    ASSERT_EQ(listenerThreads.size(), 1u);
    EXPECT_EQ(listenerThreads[0], std::this_thread::get_id());
    EXPECT_EQ(EventCount("ChangeDay[]"), 1u);
}

TEST_F(LocalDataManagerTest, ScriptsReachTheRecordThroughTheManager) {
    AddManager();
    engine::lua::LuaState& lua = PlayerVm();
    // Setters, getters and errors cross the language border here: nil stands for an absent text,
    // and a malformed PropInfo text or a table given as a name has to raise a Lua error that pcall
    // can catch. Time is set on the entry itself after SetItem, and since the bag's write is still
    // pending it appears in the stored text too.
    ASSERT_TRUE(lua.DoString(R"(
        local info = LocalDataManager.instance.UserInfo
        info.Level = 5
        info:SetItem(ITEM_TYPE.Coin, 40, false)
        info:GetItem(3).Time = 6
        info.Name = "Lua"
        info.FbUrl = nil
        assert(info.FbUrl == nil and info.Name == "Lua" and info.Coin == 40)
        assert(PropInfo.New("1_2_3"):toString() == "1_2_3")
        assert(not pcall(PropInfo.New, "1_2"))
        assert(not pcall(function() info.Name = {} end))
        assert(UserGameData.New(true).isNew and UserGameData.New("x").nickName == "x")
        local setting = LocalDataManager.instance.LocalSetting
        setting.LoginType = "apple"
        assert(setting.LoginType == "apple")
    )"));
    game::GameUserInfo* info = LocalDataManager::instance()->UserInfo();
    EXPECT_EQ(info->Level(), 5);
    EXPECT_EQ(info->GetItem(3)->Time, 6);
    EXPECT_EQ(info->Name(), "Lua");
    PassSaveDelay();
    EXPECT_EQ(info->ItemsJson(), R"({"3":{"ID":3,"Count":40,"Time":6}})");
    EXPECT_EQ(PlayerPrefs::GetString(game::GameUserInfo::kItemsKey), info->ItemsJson());
}

TEST_F(LocalDataManagerTest, ARecordAScriptHandsOverIsSharedAndFreedWhenBothSidesLetGo) {
    AddManager();
    engine::lua::LuaState& lua = PlayerVm();
    game::GameUserInfo* info = LocalDataManager::instance()->UserInfo();
    // mine and entry are globals on purpose: they keep their objects alive between the DoString
    // calls, while the local info is gone after each one.
    ASSERT_TRUE(lua.DoString(R"(
        local info = LocalDataManager.instance.UserInfo
        mine = UserGameData.New("Lua")
        info:SetUserGameData(mine)
        mine.level = 8
        mine.gotLimitPacks = {4}
        assert(info.Level == 8 and info:IsPackGot(4))  -- the script's later edits show
        info:SetItem(3, 5, true)
        entry = info:GetItem(3)
    )"));
    // Weak pointers watch both objects without becoming holders themselves, which would hide a
    // leak.
    const std::weak_ptr<game::UserGameData> handed = info->CurrentRecord();
    const std::weak_ptr<game::PropInfo> entry = info->GetItem(3);
    EXPECT_EQ(info->Name(), "Lua");

    // Replaced on the C++ side: the script still holds and reads both.
    info->SetUserGameData(R"({"level":3})");
    info->InitUserItems(R"({"3":{"ID":3,"Count":1,"Time":0}})");
    ASSERT_TRUE(lua.DoString(R"(
        assert(mine.level == 8 and mine.nickName == "Lua" and entry.Count == 5)
        assert(LocalDataManager.instance.UserInfo.Level == 3)
    )"));
    EXPECT_FALSE(handed.expired());
    EXPECT_FALSE(entry.expired());

    ASSERT_TRUE(lua.DoString("mine = nil; entry = nil"));
    // Setting the globals to nil only makes the objects unreachable. Lua lets go of its share when
    // the collector runs, so without this call the pointers could still be alive.
    lua.CollectGarbage();
    EXPECT_TRUE(handed.expired());
    EXPECT_TRUE(entry.expired());
}

}  // namespace
