/*
 * Turns the downloaded configuration blobs into the switches the game reads. InitSwKey applies the
 * log settings first, then the table of integer and flag keys, then the list of hidden levels;
 * InitAbTestKey sets the level versions and starts their checks; InitOGameKey takes a single
 * version. Keys that are absent or unreadable leave the current value alone, so a partial blob
 * changes only what it names. The level loader's checkComplete flag is set here when there is no
 * level version to check.
 */
#include "sdk/SwMgr.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"
#include "engine/Log.h"
#include "engine/lua/Logger.h"
#include "match/level/LoadFindLevelMgr.h"
#include "match/level/LoadLevelMgr.h"
#include "sdk/JsonRead_private.h"

namespace game {
namespace {

// An integer, or an integer's text; none for anything else.
std::optional<int> ToInt(const nlohmann::json& v) {
    const auto n = json_read::Integer(v);
    // The range is tested before narrowing, so 3000000000 gives nothing instead of a wrapped
    // value.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    return static_cast<int>(*n);
}

void MarkLevelCheckComplete() {
    LoadLevelMgr::Ins()->checkComplete = true;
}

// The keys of "GameCfg" read as an integer or as a flag (on exactly at 1),
// in the order they are applied.
struct Key {
    // Exactly one of the two member pointers is set in each entry. InitSwKey tests intField and
    // otherwise writes through flagField, so an entry with both null would be undefined behaviour.
    const char* key;
    int SwMgr::*intField;
    bool SwMgr::*flagField;
};

// A new scalar switch needs a member in SwMgr and a row here; InitSwKey picks it up from the
// table. Key names are matched in exact case.
const std::vector<Key>& Keys() {
    static const std::vector<Key> keys{
        {"streakOnLevel", &SwMgr::StreakOnLevel, nullptr},
        {"challengeOnLevel", &SwMgr::ChallengeOnLevel, nullptr},
        {"rateType", &SwMgr::RateType, nullptr},
        {"rateJumpLevel", &SwMgr::RateJumpLevel, nullptr},
        {"shoppingOnLevel", &SwMgr::ShoppingOnLevel, nullptr},
        {"treasureOnLevel", &SwMgr::TreasureOnLevel, nullptr},
        {"treasureShowFirst", nullptr, &SwMgr::TreasureShowFirst},
        {"treasureShowDaily", nullptr, &SwMgr::TreasureShowDaily},
        {"Guide", &SwMgr::GuideLimitTaskId, nullptr},
        {"SocialLimit", &SwMgr::VisitLimitLevel, nullptr},
        {"CustomDress", &SwMgr::CustomDressTaskId, nullptr},
        {"weeklyOnLevel", &SwMgr::WeeklyOnLevel, nullptr},
        {"weeklyShowFirst", nullptr, &SwMgr::WeeklyShowFirst},
        {"weeklyShowDaily", nullptr, &SwMgr::WeeklyShowDaily},
        {"GetOtherPacks", nullptr, &SwMgr::GetOtherPacks},
        {"ConnectTipLevel", &SwMgr::ConnectTipLevel, nullptr},
        {"ShowNextLevel", &SwMgr::ShowNextLevel, nullptr},
        {"Use099", nullptr, &SwMgr::Use099},
        {"StashOnLevel", &SwMgr::StashOnLevel, nullptr},
        {"StashShowDaily", nullptr, &SwMgr::StashShowDaily},
        {"StashShowFirst", nullptr, &SwMgr::StashShowFirst},
        {"StashTimeLimit", nullptr, &SwMgr::StashTimeLimit},
        {"ShowAd", nullptr, &SwMgr::ShowAd},
        {"AdOnLevel", &SwMgr::AdOnLevel, nullptr},
        {"ShowPrevPropAd", nullptr, &SwMgr::ShowPrevPropAd},
        {"ShowReviveAd", &SwMgr::ShowReviveAd, nullptr},
        {"ShowFindAd", nullptr, &SwMgr::ShowFindAd},
        {"ShowPuzzelAd", nullptr, &SwMgr::ShowPuzzelAd},
        {"FirstAidAd", nullptr, &SwMgr::FirstAidAd},
        {"LifeAd", nullptr, &SwMgr::LifeAd},
        {"SignInAdLevel", &SwMgr::SignInAdLevel, nullptr},
        {"MultiRewardAdLevel", &SwMgr::MultiRewardAdLevel, nullptr},
        {"FlopAd", nullptr, &SwMgr::FlopAd},
        {"TurntableAdLevel", &SwMgr::TurntableAdLevel, nullptr},
        {"TaskAd", &SwMgr::TaskAd, nullptr},
        {"oGameUnlock", &SwMgr::oGameUnlock, nullptr},
        {"TeamOnLevel", &SwMgr::TeamOnLevel, nullptr},
        {"DealOnLevel", &SwMgr::DealOnLevel, nullptr},
        {"unlockHourAct", &SwMgr::unlockHourAct, nullptr},
        {"unlockPassLv", &SwMgr::unlockPassLv, nullptr},
        {"unlockContest", &SwMgr::unlockContest, nullptr},
        {"TeamPackOnLevel", &SwMgr::TeamPackOnLevel, nullptr},
        {"TeamPackShowFirst", nullptr, &SwMgr::TeamPackShowFirst},
        {"TeamPackShowDaily", nullptr, &SwMgr::TeamPackShowDaily},
        {"DealShow", nullptr, &SwMgr::DealShow},
        {"ShowInviteLv", &SwMgr::ShowInviteLv, nullptr},
        {"ShowInviteinterLv", &SwMgr::ShowInviteinterLv, nullptr},
        {"FriendUnlockRd", &SwMgr::FriendUnlockRd, nullptr},
        {"UnlockTeamIcon", &SwMgr::UnlockTeamIcon, nullptr},
        {"UnlockSelect", &SwMgr::UnlockSelect, nullptr},
        {"DayShowSelect", nullptr, &SwMgr::DayShowSelect},
        {"ShowPuzzel", nullptr, &SwMgr::ShowPuzzel},
    };
    return keys;
}

// The "GameCfg" object of a blob; null when absent or not an object.
const nlohmann::json* GameCfg(const nlohmann::json* data) {
    if (!data || !data->is_object()) return nullptr;
    auto it = data->find("GameCfg");
    return it != data->end() && it->is_object() ? &*it : nullptr;
}

void SetLogViewer(bool on) {
    if (GameConfig* config = GameConfig::Instance()) config->SetReporterState(on);
}

}  // namespace

// Starts from the versions of the local level data, so they hold until a blob names others.
// Without a GameConfig the members keep their initial values.
SwMgr::SwMgr() {
    if (GameConfig* config = GameConfig::Instance()) {
        LevelVersion = config->localLevelVersion;
        FindLevelVersion = config->localFindLvVersion;
    }
}

// Clears value first, so a failed lookup does not leave the result of the previous key in it. A
// key that is present with null counts as found; ToInt then rejects it.
bool SwMgr::TryGetValue(const nlohmann::json* root, const char* key, nlohmann::json& value) {
    value = nullptr;
    if (!root || !root->is_object()) return false;
    auto it = root->find(key);
    if (it == root->end()) return false;
    value = *it;
    return true;
}

// Takes an array or the JSON text of one: both [3,7] and "[3,7]" give 3 and 7. The list is emptied
// first, so input that is not an array leaves it empty, and elements that are not integers are
// skipped.
void SwMgr::ConvertToArray(const nlohmann::json& data, std::vector<int>& list) {
    list.clear();
    const nlohmann::json array =
        data.is_string() ? nlohmann::json::parse(data.get<std::string>(), nullptr, false) : data;
    if (!array.is_array()) return;
    for (const auto& element : array)
        if (auto n = ToInt(element)) list.push_back(*n);
}

// Without a "GameCfg" object nothing changes, the log settings included.
void SwMgr::InitSwKey(const nlohmann::json* data) {
    const nlohmann::json* cfg = GameCfg(data);
    if (!cfg) return;
    nlohmann::json value;
    GameConfig* config = GameConfig::Instance();
    if (TryGetValue(cfg, "useLog", value)) {
        if (auto n = ToInt(value)) {
            // One value drives the config, both log classes, the console and the Lua logger, plus
            // the log viewer, so they must be changed together. Exactly 1 turns them on; 0 or 2
            // turns them off.
            UseLog = *n == 1;
            if (config) config->useLog = UseLog;
            LogCtrl::SetIsLog(UseLog);
            engine::Debug::SetConsoleEnabled(UseLog);
            engine::lua::Logger::SetUseLog(UseLog);
            SetLogViewer(UseLog);
        }
    }
    // Also covers a blob without a usable "useLog": when the config has logging off, the viewer is
    // brought in line with UseLog.
    if (config && !config->useLog) SetLogViewer(UseLog);
    if (TryGetValue(cfg, "ForAnchor", value)) {
        if (auto n = ToInt(value)) {
            // The member keeps the number itself, while the config gets only whether it is 1: a
            // value of 2 is stored as 2 here and as false there.
            ForAnchor = *n;
            if (config) config->ForAnchor = *n == 1;
        }
    }
    for (const Key& k : Keys()) {
        if (!TryGetValue(cfg, k.key, value)) continue;
        const auto n = ToInt(value);
        if (!n) continue;
        if (k.intField)
            this->*k.intField = *n;
        else
            this->*k.flagField = *n == 1;
    }
    // Handled apart from the table because it is a list. Unlike the scalar keys, a present but
    // malformed value clears what was there.
    if (TryGetValue(cfg, "HideNextLevels", value)) ConvertToArray(value, HideNextLevels);
}

// Each way through either marks the level check complete or starts CheckVersion.
void SwMgr::InitAbTestKey(const nlohmann::json* data) {
    const nlohmann::json* cfg = nullptr;
    if (data && data->is_object()) {
        // Looked up directly instead of through GameCfg, so that a "GameCfg" of another type still
        // reaches the log line below.
        auto it = data->find("GameCfg");
        if (it != data->end()) cfg = &*it;
    }
    if (!cfg) {
        MarkLevelCheckComplete();
        return;
    }
    LogCtrl::Log("ABTest=" + cfg->dump());
    // A "GameCfg" that is not an object carries no keys.
    auto levelVersion = cfg->is_object() ? cfg->find("levelVersion") : cfg->end();
    if (cfg->is_object() && levelVersion != cfg->end()) {
        // An unreadable version keeps the current one, but the check still runs. The new value is
        // stored before the check starts.
        LevelVersion = ToInt(*levelVersion).value_or(LevelVersion);
        LoadLevelMgr::Ins()->CheckVersion();
    } else {
        MarkLevelCheckComplete();
    }
    if (cfg->is_object()) {
        if (auto find = cfg->find("FindLevelVersion"); find != cfg->end()) {
            // The find-level checks run only when the blob names this version, and the
            // configuration check comes before the level check.
            FindLevelVersion = ToInt(*find).value_or(FindLevelVersion);
            LoadFindLevelMgr* loader = LoadFindLevelMgr::Ins();
            loader->CheckCfgVersion();
            loader->CheckFindLevelVersion();
        }
    }
}

// Expects the version in "v" at the top level of the blob, not inside a "GameCfg" object. Null or
// unreadable input keeps the current version.
void SwMgr::InitOGameKey(const nlohmann::json* data) {
    nlohmann::json value;
    if (TryGetValue(data, "v", value))
        if (auto n = ToInt(value)) oGameVersion = *n;
}

// A linear search over the list from "HideNextLevels"; an empty list hides no level.
bool SwMgr::IsHideNextLevel(int level) const {
    return std::find(HideNextLevels.begin(), HideNextLevels.end(), level) != HideNextLevels.end();
}

}  // namespace game
