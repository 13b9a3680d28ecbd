#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record/ITEM_TYPE.h"
#include "core/record/PropInfo.h"
#include "core/record/UserDataSdk.h"
#include "core/record/UserGameData.h"
#include "core/timers/vp_Timer.h"

namespace game {

/// The player record's facade: every read and write of the record and the
/// item bag goes through it. Saving setters write only on change, batched by
/// a not-cancellable 0.5 s delayed call ("baseUserData", "itemsData"), and
/// hand the texts to the web API (UserDataSdk). Main thread only.
class GameUserInfo {
public:
    using Text = std::optional<std::string>;

    static constexpr const char* kRecordKey = "baseUserData";
    static constexpr const char* kItemsKey = "itemsData";
    static constexpr float kSaveDelay = 0.5f;

    /// A default record, an empty bag; nothing is read yet.
    GameUserInfo();
    ~GameUserInfo();
    GameUserInfo(const GameUserInfo&) = delete;
    GameUserInfo& operator=(const GameUserInfo&) = delete;

    /// The name given to a new visitor.
    std::string DefaultName = "visitor";

    // ---- properties (see the record's fields) ----
    int UID() const { return Data().uid; }
    void SetUID(int value);
    int Sex() const { return sex_; }
    void SetSex(int value) { sex_ = value; }
    int IconFrame() const { return Data().IconFrame; }
    void SetIconFrame(int value);
    int IconFrameId() const { return Data().IconFrameId; }
    void SetIconFrameId(int value);
    int FaceBookId() const { return Data().facebookId; }
    void SetFaceBookId(int value);
    bool IsBingFaceBook() const { return Data().facebookId > 0; }
    int CurDressBg() const { return Data().curDressBg; }
    void SetCurDressBg(int value);
    bool Rated() const { return Data().rated; }
    void SetRated(bool value);
    int NextRateTime() const { return Data().nextRateTime; }
    void SetNextRateTime(int value);
    const Text& Name() const { return Data().nickName; }
    /// Saves when the stored name was empty or absent or differs; always dispatches "NameChanged".
    void SetName(Text value);
    /// A stored 0 is replaced by the current device tier (not saved).
    int QualityLevel();
    void SetQualityLevel(int value);
    const Text& FbUrl() const { return Data().fbUrl; }
    void SetFbUrl(Text value);
    const Text& LocalUrl() const { return Data().picUrl; }
    /// An empty or absent value is ignored.
    void SetLocalUrl(Text value);
    const Text& FBNickName() const { return Data().fbNickName; }
    /// An empty or absent value is ignored.
    void SetFBNickName(Text value);
    int CurSceneId() const { return Data().curSceneId; }
    void SetCurSceneId(int value);
    int AdProp() const { return Data().adProp; }
    void SetAdProp(int value);
    bool InfiniteGuided() const { return Data().infiniteGuided; }
    void SetInfiniteGuided(bool value);
    bool JewelryGuided() const { return Data().jewelryGuided; }
    void SetJewelryGuided(bool value);
    bool TeamUnlocked() const { return Data().teamUnlocked; }
    void SetTeamUnlocked(bool value);
    bool JewelryOpenGuided() const { return Data().jewelryOpenGuided; }
    void SetJewelryOpenGuided(bool value);
    const Text& GameGuide() const { return Data().gameGuide; }
    void SetGameGuide(Text value);
    int Level() const { return Data().level; }
    /// Saves on change; always dispatches "LevelChanged".
    void SetLevel(int value);
    int FindLevel() const { return Data().findLevel; }
    /// Saves on change; always dispatches "FindLevelChanged".
    void SetFindLevel(int value);
    bool FirstPhotoShare() const { return Data().fisrstPhoto; }
    void SetFirstPhotoShare(bool value);
    int GuideLevel() const { return Data().guideLevel; }
    void SetGuideLevel(int value);
    int PlayedLevel() const { return Data().playedLevel; }
    void SetPlayedLevel(int value);
    int ChallengeLevel() const { return Data().cLevel; }
    /// On change also restarts the tries on the challenge level.
    void SetChallengeLevel(int value);
    int CurCLPlayTimes() const { return Data().curCLPlayTimes; }
    void SetCurCLPlayTimes(int value);
    int FailTimes() const { return Data().failTimes; }
    /// A value above 0 ends the win streak first.
    void SetFailTimes(int value);
    /// The stored streak capped at 3.
    int StreakTimes() const { return std::min(3, Data().streakTimes); }
    /// Negative values store 0; 0 records the ended streak (capped at 3) as LastStreakTimes.
    void SetStreakTimes(int value);
    int LastStreakTimes() const { return Data().lastStreakTimes; }
    void SetLastStreakTimes(int value);
    int GCoin() const { return GetItemCount(Id(ITEM_TYPE::GCoin)); }
    void SetGCoin(int value) { SetItem(Id(ITEM_TYPE::GCoin), value, false); }
    int Diamond() const { return GetItemCount(Id(ITEM_TYPE::Diamond)); }
    void SetDiamond(int value) { SetItem(Id(ITEM_TYPE::Diamond), value, false); }
    int Coin() const { return GetItemCount(Id(ITEM_TYPE::Coin)); }
    void SetCoin(int value) { SetItem(Id(ITEM_TYPE::Coin), value, false); }
    int Life() const { return GetItemCount(Id(ITEM_TYPE::Life)); }
    void SetLife(int value) { SetItem(Id(ITEM_TYPE::Life), value, false); }
    int InfiniteLife() const { return GetItemCount(Id(ITEM_TYPE::InfiniteLife)); }
    void SetInfiniteLife(int value) { SetItem(Id(ITEM_TYPE::InfiniteLife), value, false); }

    // ---- record ----
    /// Schedules one record write 0.5 s from now unless one is pending.
    void Save();
    /// Schedules one bag write 0.5 s from now unless one is pending.
    void SaveItems();
    /// JSON text of the current record.
    std::string toString() const;
    /// Adopts the record read from JSON text (empty text: a new record named
    /// DefaultName). Text that is not a record is logged and changes nothing.
    void SetUserGameData(std::string_view text);
    /// Makes `record` itself the current record (null: a new record named
    /// DefaultName), shared with the caller; a visitor's uid takes the SDK's
    /// user id when there is one. Saves nothing.
    void SetUserGameData(std::shared_ptr<UserGameData> record);
    /// The current record, shared.
    const std::shared_ptr<UserGameData>& CurrentRecord() const { return current_; }
    /// The saved record, read once from the store and cached; null when none
    /// is saved. Shared: it lives while the cache or a holder keeps it.
    std::shared_ptr<UserGameData> LoadLoaclInfo();
    /// Drops the cached saved record.
    void ClearTempUserInfo();
    /// True when the store holds a record whose text before the first comma is not empty.
    bool IsHasLocalInfo() const;
    /// Adopts the record for a login: 0 the saved record was kept as it is,
    /// 1 the saved record was taken over by a new user id, 2 `serverData` was adopted.
    int Init(const LoginUser& userInfo, std::string_view serverData);
    /// Reads the saved record (false), or starts a visitor when there is none (true).
    bool Init();
    /// DeleteAllInfo, then a visitor named DefaultName at level 1.
    void CreateVisitor();
    /// Every field of the current record back to its default (in place); drops
    /// the saved copy, the cached copy and a pending record write; dispatches
    /// "OnDelUserAccount". The bag stays.
    void DeleteAllInfo();
    /// Resets the current record's name (to "visitor"), level, uid, render
    /// tier and picture; the other fields stay.
    void Clear();
    bool IsNewUser() const;
    /// Logs, writes the preference store and, with bUp, hands the text to the web API's upload.
    void SetString(const std::string& key, const std::string& content, bool bUp);
    /// The stored text; empty when absent.
    std::string GetString(const std::string& key) const;
    void DeleteKey(const std::string& key);
    /// The current Unix time in milliseconds, as decimal text.
    std::string GetCurTicks() const;
    void SetSaveLevel(int level);
    void InitLocalInfo(const std::string& text);

    // ---- bag ----
    /// -1 for an id of 0 or below (logged); 0 without an entry.
    int GetItemCount(int id) const;
    /// Stores max(0, count); unless bNotChange, dispatches "ItemChange" [id]
    /// and, when the count changed, schedules a bag write.
    void SetItem(int id, int count, bool bNotChange);
    /// "id_count"; another number of parts is logged and ignored. Throws
    /// std::invalid_argument when a part is not an integer.
    void SetItem(std::string_view kv);
    /// Adds to the count (not below 0) and always schedules a bag write.
    void AddItemCount(int id, int addValue);
    /// The entry; null when there is none. Shared: a replaced bag's entries
    /// live while a holder keeps them.
    std::shared_ptr<PropInfo> GetItem(int id) const;
    /// A non-empty text replaces the whole bag; an empty one reads "itemsData".
    void InitUserItems(std::string_view text);
    /// The bag as JSON text: ids in the order they entered the bag.
    std::string ItemsJson() const;

    // ---- challenge levels and packs ----
    bool IsChallengeRewardLevel(int id) const;
    bool IsChallengeLevelComplete(int id) const;
    void AddChallengeRewardLevel(int id);
    void RemoveChallengeRewardLevel(int id);
    bool IsPackGot(int packId) const;
    void AddGotPack(int packId);
    void ClearGotPack();
    /// The stored streak, uncapped.
    int GetTrueStreakTimes() const;

private:
    UserGameData& Data() const { return *current_; }
    static constexpr int Id(ITEM_TYPE type) { return static_cast<int>(type); }
    void ScheduleWrite(bool& pending, vp_Timer::Handle& timer, void (GameUserInfo::*write)());
    template <class V>
    void SaveOnChange(V& field, V value);
    /// Makes `record` current; the one it replaces lives on only in its holders.
    void Adopt(std::shared_ptr<UserGameData> record);
    /// The record stored under kRecordKey; none when absent or unreadable (kept aside).
    std::shared_ptr<UserGameData> ReadStoredRecord() const;
    void WriteRecord();
    void WriteItems();
    static bool CheckId(int id);

    /// A bag slot: the id it is kept under and its entry.
    struct BagEntry {
        int id = 0;
        std::shared_ptr<PropInfo> info;
    };
    /// The bag in a JSON text; false (with the problem) when it is not one.
    static JsonReadResult ReadBag(std::string_view text, std::vector<BagEntry>& bag);

    // Records and entries are shared with their holders (Lua, C++ callers),
    // so a replaced one is freed when the last holder lets go.
    std::shared_ptr<UserGameData> current_;
    std::shared_ptr<UserGameData> saved_;
    std::vector<BagEntry> items_;  // in the order the ids entered the bag
    int sex_ = 0;
    bool recordPending_ = false;
    bool itemsPending_ = false;
    vp_Timer::Handle recordTimer_;
    vp_Timer::Handle itemsTimer_;
    // Delayed writes check it, so a write never reaches a deleted object.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
