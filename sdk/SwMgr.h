#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/Singleton.h"

namespace game {

/// Remote feature switches and level thresholds with their built-in
/// defaults, overwritten from the switch blob. Main thread only.
class SwMgr : public Singleton<SwMgr> {
public:
    SwMgr();

    bool UseLog = false;
    int StreakOnLevel = 30;
    int ChallengeOnLevel = 1000;
    int RateType = 1;
    int RateJumpLevel = -1;
    int ForAnchor = 0;
    int ShoppingOnLevel = 30;
    int TreasureOnLevel = 55;
    bool TreasureShowFirst = false;
    bool TreasureShowDaily = false;
    int GuideLimitTaskId = 5;
    int VisitLimitLevel = 25;
    int CustomDressTaskId = 5;
    int WeeklyOnLevel = 65;
    bool WeeklyShowFirst = false;
    bool WeeklyShowDaily = false;
    /// Whether downloadable packs may be fetched separately.
    bool GetOtherPacks = true;
    int ConnectTipLevel = -1;
    int ShowNextLevel = 1;
    std::vector<int> HideNextLevels;
    bool Use099 = false;
    int StashOnLevel = 50;
    bool StashShowDaily = false;
    bool StashShowFirst = false;
    bool StashTimeLimit = false;
    bool ShowAd = false;
    int AdOnLevel = 100;
    bool ShowPrevPropAd = false;
    int ShowReviveAd = 0;
    bool ShowFindAd = false;
    bool ShowPuzzelAd = false;
    bool FirstAidAd = false;
    bool LifeAd = false;
    int SignInAdLevel = -1;
    int MultiRewardAdLevel = -1;
    bool FlopAd = false;
    int TurntableAdLevel = -1;
    int TaskAd = 0;
    int oGameUnlock = 3;
    int TeamOnLevel = 26;
    int DealOnLevel = 34;
    int unlockHourAct = 31;
    int unlockPassLv = 35;
    int unlockContest = 35;
    int TeamPackOnLevel = 24;
    bool TeamPackShowFirst = false;
    bool TeamPackShowDaily = false;
    bool DealShow = true;
    int ShowInviteLv = 20;
    int ShowInviteinterLv = 1000;
    int FriendUnlockRd = 7;
    int UnlockTeamIcon = 10;
    int UnlockSelect = 39;
    bool DayShowSelect = false;
    bool ShowPuzzel = false;

    /// Level-table version chosen by the remote switches (the configured local one until then).
    int LevelVersion = 0;
    /// The same for the spot-the-difference tables.
    int FindLevelVersion = 0;
    int oGameVersion = 0;
    int DailyActOnLevel = 26;
    /// On from the first switch arrival, accepted or not.
    bool loginSuc = false;
    bool ShowBoonus() const { return false; }

    /// Applies a parsed "VelmoCfg" object (null: none): the keys its
    /// "GameCfg" carries overwrite their switches; absent keys stay.
    void InitSwKey(const nlohmann::json* data);
    /// The A/B switch step that starts the level-table update. Without a
    /// "GameCfg" object (null `data` included), or when it has no
    /// "levelVersion", the level loader's check is marked complete; with one,
    /// `LevelVersion` takes it and the loader's digest check starts.
    /// "FindLevelVersion" replaces `FindLevelVersion` and starts the
    /// spot-the-difference loader's configuration and level checks.
    void InitAbTestKey(const nlohmann::json* data);
    /// Applies a parsed "VelmoOgame" object: "v" becomes `oGameVersion`.
    void InitOGameKey(const nlohmann::json* data);
    bool IsHideNextLevel(int level) const;

    /// False (value null) when `root` is null or lacks `key`.
    static bool TryGetValue(const nlohmann::json* root, const char* key, nlohmann::json& value);
    /// Clears `list`, then appends the integers of the JSON array `data`
    /// holds (an array or the text of one).
    static void ConvertToArray(const nlohmann::json& data, std::vector<int>& list);
};

}  // namespace game
