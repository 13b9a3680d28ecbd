/*
 * Holds the current player record and the item bag in memory and persists both as JSON text,
 * locally in PlayerPrefs and through UserDataSdk. Saving setters change the record and call Save,
 * which schedules a delayed write; the write serialises whatever the record holds when the timer
 * fires. The bag follows the same pattern through SetItem and SaveItems, with its own flag and
 * timer. At startup or login an Init overload chooses which record becomes current, while
 * InitUserItems fills the bag separately.
 */
#include "core/record/GameUserInfo.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/config/SystemInfoMgr.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "core/record/RecordHelpers_private.h"
#include "core/util/NumberText_private.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace game {
namespace {

using engine::PlayerPrefs;

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The record's visible text fields compare an absent text as different from an empty one.
bool IsEmpty(const GameUserInfo::Text& text) {
    return !text || text->empty();
}

}  // namespace

// Data() dereferences current_ without a check, so a record must exist from the start. The callers
// of Adopt keep this up by passing a non-null record.
GameUserInfo::GameUserInfo() : current_(std::make_shared<UserGameData>()) {}

GameUserInfo::~GameUserInfo() = default;

// Setting an equal value schedules no write. The field is a reference into the current record and
// is updated before Save, so the delayed write finds the new value there.
template <class V>
void GameUserInfo::SaveOnChange(V& field, V value) {
    if (field == value) return;
    field = std::move(value);
    Save();
}

// ---- properties ----

void GameUserInfo::SetUID(int value) {
    // Schedules no write; the new uid reaches the store with the next record write, whichever
    // setter asks for it.
    Data().uid = value;
}
void GameUserInfo::SetIconFrame(int value) {
    SaveOnChange(Data().IconFrame, value);
}
void GameUserInfo::SetIconFrameId(int value) {
    LogCtrl::Log("改变头像框-->" + std::to_string(value));
    SaveOnChange(Data().IconFrameId, value);
}
void GameUserInfo::SetFaceBookId(int value) {
    Data().facebookId = value;
}
void GameUserInfo::SetCurDressBg(int value) {
    SaveOnChange(Data().curDressBg, value);
}
void GameUserInfo::SetRated(bool value) {
    SaveOnChange(Data().rated, value);
}
void GameUserInfo::SetNextRateTime(int value) {
    SaveOnChange(Data().nextRateTime, value);
}

void GameUserInfo::SetName(Text value) {
    Text& stored = Data().nickName;
    // Decided before the move below overwrites the old name. An empty stored name counts as a
    // change even when the new one is empty too.
    const bool save = IsEmpty(stored) || stored != value;
    stored = std::move(value);
    if (save) Save();
    MessageCenter::Dispatch(MsgKey::NameChanged);
}

int GameUserInfo::QualityLevel() {
    // 0 stands for "not determined yet". This getter writes the detected tier into the record, so
    // it is stored along with the next record write.
    if (Data().qualityLevel == 0) Data().qualityLevel = static_cast<int>(SystemInfoMgr::Instance().MobileType());
    return Data().qualityLevel;
}
void GameUserInfo::SetQualityLevel(int value) {
    SaveOnChange(Data().qualityLevel, value);
}

void GameUserInfo::SetFbUrl(Text value) {
    SaveOnChange(Data().fbUrl, std::move(value));
}
void GameUserInfo::SetLocalUrl(Text value) {
    // A stored picture text cannot be blanked through this setter, whereas SetFbUrl stores an
    // empty value as well.
    if (IsEmpty(value)) return;
    SaveOnChange(Data().picUrl, std::move(value));
}
void GameUserInfo::SetFBNickName(Text value) {
    if (IsEmpty(value)) return;
    SaveOnChange(Data().fbNickName, std::move(value));
}

void GameUserInfo::SetCurSceneId(int value) {
    SaveOnChange(Data().curSceneId, value);
}
void GameUserInfo::SetAdProp(int value) {
    SaveOnChange(Data().adProp, value);
}
void GameUserInfo::SetInfiniteGuided(bool value) {
    SaveOnChange(Data().infiniteGuided, value);
}
void GameUserInfo::SetJewelryGuided(bool value) {
    SaveOnChange(Data().jewelryGuided, value);
}
void GameUserInfo::SetTeamUnlocked(bool value) {
    SaveOnChange(Data().teamUnlocked, value);
}
void GameUserInfo::SetJewelryOpenGuided(bool value) {
    SaveOnChange(Data().jewelryOpenGuided, value);
}
void GameUserInfo::SetGameGuide(Text value) {
    SaveOnChange(Data().gameGuide, std::move(value));
}

void GameUserInfo::SetLevel(int value) {
    SaveOnChange(Data().level, value);
    MessageCenter::Dispatch(MsgKey::LevelChanged);
}
void GameUserInfo::SetFindLevel(int value) {
    SaveOnChange(Data().findLevel, value);
    LogCtrl::Log("存储找茬Id" + std::to_string(Data().findLevel));
    MessageCenter::Dispatch(MsgKey::FindLevelChanged);
}

void GameUserInfo::SetFirstPhotoShare(bool value) {
    SaveOnChange(Data().fisrstPhoto, value);
}
void GameUserInfo::SetGuideLevel(int value) {
    SaveOnChange(Data().guideLevel, value);
}
void GameUserInfo::SetPlayedLevel(int value) {
    SaveOnChange(Data().playedLevel, value);
}
void GameUserInfo::SetChallengeLevel(int value) {
    // Two fields change together here, so SaveOnChange does not fit. Setting the same level again
    // returns early and leaves the count of tries alone.
    if (Data().cLevel == value) return;
    Data().cLevel = value;
    Data().curCLPlayTimes = 0;
    Save();
}
void GameUserInfo::SetCurCLPlayTimes(int value) {
    SaveOnChange(Data().curCLPlayTimes, value);
}

void GameUserInfo::SetFailTimes(int value) {
    // With a stored streak of 5, SetFailTimes(1) leaves lastStreakTimes 3, streakTimes 0 and
    // failTimes 1, and one delayed write covers them all. A value of 0 leaves the streak
    // untouched.
    if (value > 0) SetStreakTimes(0);
    SaveOnChange(Data().failTimes, value);
}
void GameUserInfo::SetStreakTimes(int value) {
    value = std::max(value, 0);
    // The ended streak rides on the next write; it schedules none itself.
    if (value == 0) Data().lastStreakTimes = std::min(3, Data().streakTimes);
    // Must come after the copy above, which still needs the old streak.
    SaveOnChange(Data().streakTimes, value);
}
void GameUserInfo::SetLastStreakTimes(int value) {
    SaveOnChange(Data().lastStreakTimes, value);
}

// ---- record ----

void GameUserInfo::Save() {
    ScheduleWrite(recordPending_, recordTimer_, &GameUserInfo::WriteRecord);
}

void GameUserInfo::SaveItems() {
    ScheduleWrite(itemsPending_, itemsTimer_, &GameUserInfo::WriteItems);
}

// The delay runs from the first change, and later ones do not push it back: changes at 0 s, 0.2 s
// and 0.4 s end in one write at about 0.5 s. Record and bag pass separate flags and timers, so
// neither holds up the other.
void GameUserInfo::ScheduleWrite(bool& pending, vp_Timer::Handle& timer, void (GameUserInfo::*write)()) {
    // A pending write carries this change too; one that the timer lost is scheduled again.
    if (pending && timer.Active()) return;
    pending = true;
    // alive_ dies with this object, which makes the weak pointer expire. The callback tests it
    // before using this, since the timer may outlive the object.
    std::weak_ptr<int> life = alive_;
    vp_Timer::In(kSaveDelay,
                 vp_Timer::Callback(
                     [this, life, write] {
                         if (!life.expired()) (this->*write)();
                     },
                     "GameUserInfo.Write"),
                 &timer, false);
}

void GameUserInfo::WriteRecord() {
    // The record is uploaded only with a uid above 0; a visitor's record, with uid -1, stays in
    // the local store.
    SetString(kRecordKey, toString(), Data().uid > 0);
    recordPending_ = false;
}

void GameUserInfo::WriteItems() {
    itemsPending_ = false;
    const std::string text = ItemsJson();
    PlayerPrefs::SetString(kItemsKey, text);
    // The SDK receives the bag under the name "items", while the local store keeps it under
    // kItemsKey.
    UserDataSdk::Get().SaveProp("items", text);
}

std::string GameUserInfo::toString() const {
    return Data().ToJson();
}

// Swaps the pointer, not the contents. Whoever still holds the old record edits an object that is
// no longer saved, and a write already pending will store the new record, because WriteRecord
// looks up Data() when it runs.
void GameUserInfo::Adopt(std::shared_ptr<UserGameData> record) {
    current_ = std::move(record);
}

void GameUserInfo::SetUserGameData(std::string_view text) {
    if (text.empty()) {
        // The typed null pointer selects the other overload, which creates the default record.
        SetUserGameData(std::shared_ptr<UserGameData>());
        return;
    }
    // Parsing goes into a separate record, so a failure halfway leaves the current one as it was.
    auto record = std::make_shared<UserGameData>();
    if (const JsonReadResult read = UserGameData::FromJson(text, *record); !read) {
        LogCtrl::LogError("SetUserGameData: not a player record (" + read.Message() + "), record unchanged");
        return;
    }
    SetUserGameData(std::move(record));
}

void GameUserInfo::SetUserGameData(std::shared_ptr<UserGameData> record) {
    if (!record) record = std::make_shared<UserGameData>(DefaultName);
    const int sdkUserId = UserDataSdk::Get().UserId();
    // Fills in the uid for visitors only: with SDK user id 42, a uid of -1 becomes 42 but a uid of
    // 7 stays 7.
    if (record->uid < 0 && sdkUserId > 0) record->uid = sdkUserId;
    Adopt(std::move(record));
}

std::shared_ptr<UserGameData> GameUserInfo::ReadStoredRecord() const {
    if (!PlayerPrefs::HasKey(kRecordKey)) return nullptr;
    const std::string text = PlayerPrefs::GetString(kRecordKey);
    if (text.empty()) return nullptr;
    auto record = std::make_shared<UserGameData>();
    if (const JsonReadResult read = UserGameData::FromJson(text, *record); !read) {
        // The next record write replaces the text under kRecordKey, so the unreadable text and the
        // reason are handed to KeepAside before the caller gets null and falls back to a new
        // record.
        detail::KeepAside(kRecordKey, text, read.Message());
        return nullptr;
    }
    return record;
}

std::shared_ptr<UserGameData> GameUserInfo::LoadLoaclInfo() {
    // Once cached, the same object is returned until ClearTempUserInfo. The login Init may also
    // make it current, and then later setters change the cached record too. A failed read is not
    // cached, so the next call tries the store again.
    if (saved_) return saved_;
    if (!PlayerPrefs::HasKey(kRecordKey)) return nullptr;
    LogCtrl::Log("UserGameData LoadLoaclInfo..." + engine::Debug::Clip(PlayerPrefs::GetString(kRecordKey)));
    saved_ = ReadStoredRecord();
    if (saved_) saved_->isNew = false;
    return saved_;
}

void GameUserInfo::ClearTempUserInfo() {
    saved_.reset();
}

bool GameUserInfo::IsHasLocalInfo() const {
    if (!PlayerPrefs::HasKey(kRecordKey)) return false;
    const std::string text = PlayerPrefs::GetString(kRecordKey);
    // find gives 0 only when the text starts with a comma; text without a comma gives npos and
    // passes. The JSON is not parsed here, so true does not promise a readable record.
    return text.find(',') != 0 && !text.empty();
}

int GameUserInfo::Init(const LoginUser& userInfo, std::string_view serverData) {
    // Without a saved record the login starts from a new one.
    std::shared_ptr<UserGameData> local = LoadLoaclInfo();
    if (!local) local = std::make_shared<UserGameData>(DefaultName);
    // Taken before isNew is cleared below. A stored record gives 0, because LoadLoaclInfo has
    // already marked it as not new.
    int code = local->isNew ? 1 : 0;
    LogCtrl::Log("GameUserInfo Init uid={0}  {1} {2}", userInfo.userId, local->uid, code);
    // The same user, or a login without a positive id, keeps the local record and ignores
    // serverData.
    if (userInfo.userId == local->uid || userInfo.userId <= 0) {
        local->isNew = false;
        Adopt(std::move(local));
        return code;
    }
    // A different user id is logging in. With a saved uid of -1 and login id 42, empty serverData
    // keeps the saved progress, relabels it with uid 42 and returns 1; a readable server record
    // replaces it and returns 2. Unreadable server data falls back to the first case.
    code = 1;
    std::shared_ptr<UserGameData> record = local;
    if (!serverData.empty()) {
        auto server = std::make_shared<UserGameData>();
        if (const JsonReadResult read = UserGameData::FromJson(serverData, *server); read) {
            record = std::move(server);
            code = 2;
        } else {
            LogCtrl::LogError("GameUserInfo Init: server data is not a player record (" + read.Message() +
                              "), keeping the saved one");
        }
    }
    record->isNew = false;
    record->uid = userInfo.userId;
    // A name given by the login overrides the one in the chosen record, whether that came from the
    // store or the server.
    if (userInfo.nickName) record->nickName = *userInfo.nickName;
    Adopt(std::move(record));
    return code;
}

bool GameUserInfo::Init() {
    if (IsHasLocalInfo()) {
        // Text that is present but unreadable ends up at CreateVisitor as well, just like a
        // missing record.
        if (std::shared_ptr<UserGameData> stored = ReadStoredRecord()) {
            Adopt(std::move(stored));
            return false;
        }
    }
    CreateVisitor();
    return true;
}

void GameUserInfo::CreateVisitor() {
    // Has to come first: it resets the record and cancels the pending write, which would undo the
    // values set below and drop a write they schedule.
    DeleteAllInfo();
    SetUID(-1);
    SetSex(1);
    SetName(DefaultName);
    SetLevel(1);
}

// The reset assigns into the existing object instead of adopting a new one, so holders of the
// shared record see the defaults too.
void GameUserInfo::DeleteAllInfo() {
    // Nothing of the deleted account stays in the record, not just Clear's five fields.
    Data() = UserGameData();
    // Nothing of the deleted account may be written back or adopted later.
    recordTimer_.Cancel();
    // Lowered together with the cancelled timer, so that a following Save, such as those in
    // CreateVisitor, schedules a fresh write.
    recordPending_ = false;
    // Without this, LoadLoaclInfo would go on returning the deleted account's record from the
    // cache.
    ClearTempUserInfo();
    if (PlayerPrefs::HasKey(kRecordKey)) PlayerPrefs::DeleteKey(kRecordKey);
    MessageCenter::Dispatch(MsgKey::OnDelUserAccount);
}

void GameUserInfo::Clear() {
    Data().Reset("visitor");
}

bool GameUserInfo::IsNewUser() const {
    return UserDataSdk::Get().IsNewUser();
}

void GameUserInfo::SetString(const std::string& key, const std::string& content, bool bUp) {
    LogCtrl::Log("SetString key=" + key + " content=" + content);
    PlayerPrefs::SetString(key, content);
    if (bUp) UserDataSdk::Get().AddUpdata(key, content);
}

std::string GameUserInfo::GetString(const std::string& key) const {
    return PlayerPrefs::GetString(key);
}

void GameUserInfo::DeleteKey(const std::string& key) {
    if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
}

std::string GameUserInfo::GetCurTicks() const {
    // system_clock follows the device's wall clock, so a later call can give a smaller number
    // after the clock is set back.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void GameUserInfo::SetSaveLevel(int /*level*/) {}
void GameUserInfo::InitLocalInfo(const std::string& /*text*/) {}

// ---- bag ----

bool GameUserInfo::CheckId(int id) {
    // Shared by the count getter and the item setters, so the message below can also come from a
    // plain read.
    if (id > 0) return true;
    LogCtrl::LogError("SetItem id is error");
    return false;
}

std::shared_ptr<PropInfo> GameUserInfo::GetItem(int id) const {
    // Matches the id of the slot, not anything inside the PropInfo.
    for (const BagEntry& entry : items_)
        if (entry.id == id) return entry.info;
    return nullptr;
}

int GameUserInfo::GetItemCount(int id) const {
    // -1 marks an invalid id and is not a count; callers that do sums with the result must tell it
    // from 0.
    if (!CheckId(id)) return -1;
    const std::shared_ptr<PropInfo> entry = GetItem(id);
    return entry ? entry->Count : 0;
}

void GameUserInfo::SetItem(int id, int count, bool bNotChange) {
    if (!CheckId(id)) return;
    const int newCount = std::max(0, count);
    // Read before a slot is created, with a missing entry counting as 0. So SetItem(7, 0, false)
    // on a bag without item 7 adds a slot and dispatches ItemChange but schedules no write.
    const int oldCount = GetItemCount(id);
    std::shared_ptr<PropInfo> entry = GetItem(id);
    if (!entry) {
        entry = std::make_shared<PropInfo>(id);
        items_.push_back(BagEntry{id, entry});
    }
    // Changes the shared entry in place, so anyone holding the pointer from GetItem sees the new
    // count.
    entry->Count = newCount;
    // A silent change schedules no write either; it reaches the store with the next bag write.
    if (bNotChange) return;
    MessageCenter::Dispatch(MsgKey::ItemChange, id);
    if (newCount != oldCount) SaveItems();
}

void GameUserInfo::SetItem(std::string_view kv) {
    // "12_50" sets item 12 to 50. "12_50_1" splits into three parts and is only logged, while
    // "12_x" has two parts and throws below.
    const std::vector<std::string_view> parts = detail::SplitAt(kv, '_');
    if (parts.size() != 2) {
        LogCtrl::LogError("SetItem is error,k_v=" + std::string(kv));
        return;
    }
    const std::optional<int> id = detail::ParseNumber<int>(parts[0]);
    const std::optional<int> count = detail::ParseNumber<int>(parts[1]);
    if (!id || !count) throw std::invalid_argument("SetItem: \"" + std::string(kv) + "\" is not two integers");
    SetItem(*id, *count, false);
}

void GameUserInfo::AddItemCount(int id, int addValue) {
    if (!CheckId(id)) return;
    const std::shared_ptr<PropInfo> entry = GetItem(id);
    // Summed in 64 bits, as an int could overflow: 2147483647 plus 1 gives 2147483648, which is
    // capped to 2147483647. At the other end, 3 plus -5 gives -2, stored as 0.
    const std::int64_t sum = static_cast<std::int64_t>(entry ? entry->Count : 0) + addValue;
    const auto capped = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
    SetItem(id, capped, false);
    // SetItem skips the write when the count stays the same, as at the cap; this call schedules
    // one regardless and merges with a write already pending.
    SaveItems();
}

void GameUserInfo::InitUserItems(std::string_view text) {
    LogCtrl::Log("InitUserItems " + std::string(text));
    const bool fromStore = text.empty();
    const std::string source = fromStore ? PlayerPrefs::GetString(kItemsKey) : std::string(text);
    if (source.empty()) return;

    std::vector<BagEntry> bag;
    if (const JsonReadResult read = ReadBag(source, bag); !read) {
        // The stored text is kept aside because a later bag write would replace it; text passed in
        // by the caller is just logged.
        if (fromStore) {
            detail::KeepAside(kItemsKey, source, read.Message());
        } else {
            LogCtrl::LogError("InitUserItems: not an item bag (" + read.Message() + "), bag unchanged");
        }
        return;
    }
    // Replaces the bag in one step after a complete read. No ItemChange is dispatched and no write
    // is scheduled, so callers have to refresh what they show.
    items_ = std::move(bag);
}

// Expects an object keyed by item id and stops at the first problem. On failure bag may already
// hold the entries read so far, so callers should pass a scratch list.
JsonReadResult GameUserInfo::ReadBag(std::string_view text, std::vector<BagEntry>& bag) {
    JsonRecord::Json parsed;
    if (JsonReadResult read = JsonRecord::Parse(text, parsed); !read) return read;
    if (!parsed.is_object()) return {"", "not a JSON object"};
    for (const auto& [key, value] : parsed.items()) {
        const std::optional<int> id = detail::ParseNumber<int>(key);
        if (!id) return {key, "item id is not an integer"};
        if (!value.is_object()) return {key, "not an entry"};
        auto info = std::make_shared<PropInfo>();
        if (JsonReadResult read = JsonRecord::Read(value, *info, JsonRecord::Policy::Loose); !read) {
            // Prefixes the item's key to the failing field: "5" and "Count" become "5.Count", and
            // without a field name just "5" remains.
            read.field = key + (read.field.empty() ? "" : "." + read.field);
            return read;
        }
        // A repeated id keeps its first place and takes the later entry.
        const auto same = std::find_if(bag.begin(), bag.end(), [&](const BagEntry& e) { return e.id == *id; });
        if (same != bag.end())
            same->info = std::move(info);
        else
            bag.push_back(BagEntry{*id, std::move(info)});
    }
    return {};
}

std::string GameUserInfo::ItemsJson() const {
    JsonRecord::Json bag = JsonRecord::Json::object();
    // Appending straight to the object's sequence keeps the bag's order and does no check for
    // repeated keys here; SetItem and ReadBag already hold one slot per id.
    auto& object = bag.get_ref<JsonRecord::Json::object_t&>();
    for (const BagEntry& entry : items_) object.emplace_back(std::to_string(entry.id), JsonRecord::Write(*entry.info));
    return JsonRecord::Dump(bag);
}

// ---- challenge levels and packs ----

bool GameUserInfo::IsChallengeRewardLevel(int id) const {
    return Contains(Data().crLevelIds, id);
}

bool GameUserInfo::IsChallengeLevelComplete(int id) const {
    // With cLevel 5, level 4 is complete and level 5 is not, unless its reward is waiting or has
    // been picked. Ids of 0 or below count as complete.
    return id <= 0 || id < Data().cLevel || Contains(Data().crLevelIds, id) || Contains(Data().cPickedLevelIds, id);
}

void GameUserInfo::AddChallengeRewardLevel(int id) {
    if (Contains(Data().crLevelIds, id)) return;
    Data().crLevelIds.push_back(id);
    Save();
}

void GameUserInfo::RemoveChallengeRewardLevel(int id) {
    // Moves the id from the waiting list to the picked list, so IsChallengeLevelComplete stays
    // true for it. An id that is not waiting changes nothing and saves nothing.
    std::vector<int>& waiting = Data().crLevelIds;
    const auto it = std::find(waiting.begin(), waiting.end(), id);
    if (it == waiting.end()) return;
    waiting.erase(it);
    if (!Contains(Data().cPickedLevelIds, id)) Data().cPickedLevelIds.push_back(id);
    Save();
}

bool GameUserInfo::IsPackGot(int packId) const {
    return Contains(Data().gotLimitPacks, packId);
}

void GameUserInfo::AddGotPack(int packId) {
    // Keeps each pack once in the list and avoids a write for a pack already recorded.
    if (IsPackGot(packId)) return;
    Data().gotLimitPacks.push_back(packId);
    Save();
}

void GameUserInfo::ClearGotPack() {
    Data().gotLimitPacks.clear();
    Save();
}

int GameUserInfo::GetTrueStreakTimes() const {
    // For a stored streak of 5 this gives 5, where StreakTimes gives 3.
    return Data().streakTimes;
}

}  // namespace game
