/*
 * Gives native code and scripts one shared set of event names. Native code can use the constants
 * directly, while scripts get them through the table behind All(): the script registration walks
 * it and turns each Entry into a static property called name that returns value, leaving out
 * RoundOver. The table repeats the names as text, so it does not follow the constants by itself. A
 * new key therefore needs three edits: the constant, its entry in the table and the array size,
 * which is 55 for the 55 constants here.
 */
#pragma once

#include <array>
#include <string_view>

namespace game {

/// The event keys of the event centre. Each value is its own name, except
/// OnUnzipResult, which holds "OnCUnzipResult".
struct MsgKey {
    // Plain C strings with static storage, so a key can be kept by pointer or view for the whole
    // run. Compare keys by text and not by address, since a script's key is a different buffer
    // with the same letters.
    static constexpr const char* UpdateError = "UpdateError";
    static constexpr const char* UpdateOver = "UpdateOver";
    static constexpr const char* RunLua = "RunLua";
    // The spelling is part of the key. Respelling a value breaks any script that names the event
    // by its literal text, so change both sides together or neither.
    static constexpr const char* MutilColorTurnOver = "MutilColorTurnOver";
    static constexpr const char* ItemChange = "ItemChange";
    static constexpr const char* RefreshTarget = "RefreshTarget";
    static constexpr const char* AddTargetCount = "AddTargetCount";
    static constexpr const char* RefreshStep = "RefreshStep";
    static constexpr const char* MatchGameStart = "MatchGameStart";
    static constexpr const char* LoadedMatchRes = "LoadedMatchRes";
    static constexpr const char* ShowGameResult = "ShowGameResult";
    static constexpr const char* LifeUpdateTime = "LifeUpdateTime";
    static constexpr const char* LifeCountChange = "LifeCountChange";
    static constexpr const char* ChangeGameStatus = "ChangeGameStatus";
    static constexpr const char* UseGameProp = "UseGameProp";
    static constexpr const char* TestModelChange = "TestModelChange";
    static constexpr const char* LevelChanged = "LevelChanged";
    static constexpr const char* FindLevelChanged = "FindLevelChanged";
    static constexpr const char* ShowGameBoard = "ShowGameBoard";
    static constexpr const char* StartBoonusTime = "StartBoonusTime";
    static constexpr const char* SkipBoonusTime = "SkipBoonusTime";
    static constexpr const char* NameChanged = "NameChanged";
    static constexpr const char* CheckGuideData = "CheckGuideData";
    static constexpr const char* ChangeTextOrderWithSprite = "ChangeTextOrderWithSprite";
    static constexpr const char* ShowStreakReward = "ShowStreakReward";
    static constexpr const char* GameBoardShowed = "GameBoardShowed";
    static constexpr const char* CompareGameData = "CompareGameData";
    static constexpr const char* TransitionAnimOver = "TransitionAnimOver";
    static constexpr const char* PuzzleUnlockAnimOver = "PuzzleUnlockAnimOver";
    static constexpr const char* PuzzleAchiveAnimOver = "PuzzleAchiveAnimOver";
    static constexpr const char* ClickItem = "ClickItem";
    static constexpr const char* StreakLevelRefresh = "StreakLevelRefresh";
    static constexpr const char* CatStartFly = "CatStartFly";
    static constexpr const char* ObstacleCleared = "ObstacleCleared";
    static constexpr const char* AddDailyActivity = "AddDailyActivity";
    static constexpr const char* AddDailyActFly = "AddDailyActFly";
    static constexpr const char* RefrishCleanNum = "RefrishCleanNum";
    static constexpr const char* InitFindCfg = "InitFindCfg";
    static constexpr const char* RefrishHourNum = "RefrishHourNum";
    static constexpr const char* HideHourTip = "HideHourTip";
    static constexpr const char* EneryAniStart = "EneryAniStart";
    static constexpr const char* EneryAniEnd = "EneryAniEnd";
    static constexpr const char* BlindMachShake = "BlindMachShake";
    // Scripts get no MsgKey.RoundOver property; the registration skips this name and they write
    // the string "RoundOver" instead.
    static constexpr const char* RoundOver = "RoundOver";
    static constexpr const char* DownloadAssetBundle = "DownloadAssetBundle";
    static constexpr const char* DownloadComplete = "DownloadComplete";
    static constexpr const char* NetStateChanged = "NetStateChanged";
    static constexpr const char* ChangeDay = "ChangeDay";
    static constexpr const char* OnDelUserAccount = "OnDelUserAccount";
    static constexpr const char* OnAppFocusChange = "OnAppFocusChange";
    static constexpr const char* OnUpdateQHKey = "OnUpdateQHKey";
    static constexpr const char* OnExitGame = "OnExitGame";
    static constexpr const char* OnUnzipResult = "OnCUnzipResult";
    static constexpr const char* OnNetChange = "OnNetChange";
    static constexpr const char* SignBack = "SignBack";

    // One row of the script-facing table. Name and value are kept apart because they can differ:
    // the property OnUnzipResult returns "OnCUnzipResult". Both are views that own nothing, so
    // they must point at text that outlives the table, such as string literals.
    struct Entry {
        std::string_view name;
        std::string_view value;
    };
    /// Every constant with its name, in declaration order.
    static const std::array<Entry, 55>& All();
};

}  // namespace game
