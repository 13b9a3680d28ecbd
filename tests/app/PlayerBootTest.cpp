/*
 * Boots the player inside the test process and checks what start-up leaves behind: scripts updated
 * from a content server or taken from local files, the level digest request, and the classes that
 * Lua can reach. Settings that start-up reads, such as reachability and the development folder,
 * are put in place before Boot. After it, the tests look at the log, the server's hit counts and
 * the live singletons, or run Lua in the booted state and read the outcome back in C++.
 */
#include <gtest/gtest.h>

#include "app/Boot.h"
#include "core/config/AppConfig.h"
#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/lua/LuaManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "engine/lua/LuaState.h"
#include "match/play/LevelManager.h"
#include "sdk/HttpManager.h"
#include "sdk/SDKMgr.h"
#include "tests/app/PlayerFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// The player booted from the shipped content (tests/app/PlayerFixture.h).
class PlayerBootTest : public test::PlayerTest {};

TEST_F(PlayerBootTest, UpdatesFromTheContentServerThenRunsMain) {
    test::HttpServer server;
    // The bundles have to be served before Boot, which is given this server's address and fetches
    // from it during start-up.
    server.ServeTree(GAME_CONTENT_BUNDLES, "/Android/");
    ASSERT_TRUE(Boot(server.Url() + "/"));
    // At least one request is enough here; how often the version file is fetched is left open.
    EXPECT_GE(server.Hits("/Android/vercdn"), 1);
    EXPECT_TRUE(log.Contains("RunLua"));
    // Project version 1.0.0 replaces the SDK configuration's version; the
    // framework object carries the HTTP component that drives the upload pump.
    EXPECT_EQ(game::SDKMgr::gameVersion, 100000);
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(game::LuaFramework::HttpManager::instance(), nullptr);
    EXPECT_EQ(game::LuaFramework::HttpManager::instance()->gameObject()->name, "LuaMain");
}

TEST_F(PlayerBootTest, StartUpRunsTheLevelDigestCheckAgainstTheContentServer) {
    test::HttpServer server;
    server.ServeTree(GAME_CONTENT_BUNDLES, "/Android/");
    // The list is served empty: the test is about the request being made, not about what the list
    // holds.
    server.Serve("/Level/100000/levelsMd5List.dat", "");
    // The scene is loaded by hand first so that GameConfig has an instance to write to.
    // CDNRootPath then already points at the test server when Boot runs; set later, the digest
    // request could go to the configured address instead.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Boot").IsValid());
    game::GameConfig::Instance()->CDNRootPath = server.Url() + "/";
    ASSERT_TRUE(Boot(server.Url() + "/", false));
    // Ticks until the digest list has been asked for, at most 60 times, which is one second of
    // game time at 1/60 s a tick. The request may start some frames after Boot, so a single tick
    // is not enough to rely on.
    for (int i = 0; i < 60 && server.Hits("/Level/100000/levelsMd5List.dat") == 0; ++i) {
        // Transfers take real time while Tick moves the game on by a fixed step, so without this
        // wait the 60 ticks could be used up before an answer arrives. With nothing pending the
        // wait is skipped and the frame just runs; otherwise it lasts up to 5 seconds.
        if (engine::WebRequest::PendingCount() > 0) engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
        engine::Player::Tick(1.0f / 60.0f);
    }
    // Exactly one hit: zero means the loop ran out of ticks, two that the check was started twice.
    EXPECT_EQ(server.Hits("/Level/100000/levelsMd5List.dat"), 1);
    EXPECT_TRUE(log.Contains("ABTest="));
}

TEST_F(PlayerBootTest, PlaysOfflineFromTheLocalBundles) {
    // Has to come before Boot, since the updater decides during start-up whether it is offline.
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot(""));
    EXPECT_TRUE(log.Contains("Updater: offline"));
}

TEST_F(PlayerBootTest, DevelopmentFolderReplacesTheBundledScripts) {
    data.Write("lua/Main.lua", "function Main() LogCtrl.Log('Main.lua: Main runs from the folder') end\n");
    // The folder is a static setting that is read while the scripts load, so it is set before
    // Boot. Reachability is off as well, which keeps the content server out of this test.
    game::LuaManager::developmentFolder = (data.Path() / "lua").string();
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot(""));
    EXPECT_TRUE(log.Contains("Main runs from the folder"));
}

// What the scripts can reach in the running player: every listed class, its
// members, and single instances as properties. A row names the class, where
// an object of it comes from (for fields and properties), and its members.
constexpr const char* kScriptingApi = R"lua(
local api = {
  { "LogCtrl", nil, { "Log", "LogError", "LogException", "LogWarning", "IsLog" } },
  { "GameConfig", "GameConfig.Instance", { "Instance", "safeArea", "IsGameStart", "QuitGame",
    "setting", "soundSetting", "gameObject", "IsOGame", "useLog", "UseAssetBundle", "paramType", "UseLuaBytes",
    "VisitFriendId", "MyUserId", "ShowFps", "ForAnchor", "UseTestModel", "projectVersion", "IsCanCharacterRote",
    "HideFunction", "localLevelVersion", "localFindLvVersion", "ShoppingActivityOn", "UnlockAllClothes",
    "HideFindDifference", "OpenFindGM", "HideFindTest", "UnlimitFind", "UseOfficialServer", "closeDailyAct",
    "isNet", "closePuzzel", "unLockAllPuzzelEvent", "useDefalutDynamicRule", "screenScale", "screenRadio",
    "MaxLevel", "SafeMode", "ShowJumpBtn", "CDNRootPath", "ProjectCdnPath", "OGSavePath", "OGZipPath", "TestApk",
    "IsIPhonePlat", "HideLoadingView", "RemoveAudioSource", "SetSoundState" } },
  { "UIDownload", nil, { "InitDownlloader", "IsDownloading", "AddListener", "RemoveListener",
    "OnStart", "OnMessage", "OnProgress", "OnVersion", "OnClear", "OnComplete" } },
  { "ResManager", "ResManager.instance", { "instance", "ShaderRecover", "GetShader", "LoadShader",
    "LoadSpriteByUrl", "LoadTextureByUrl", "LoadTexture", "LoadMaterialSyn",
    "SpawnPrefabAlone", "SpawnPrefab", "SpawnPrefabAsyn",
    "LoadScene", "UnloadScene", "LoadMultiAtlas", "LoadSpriteAtla", "LoadSprite", "ClearAtla", "ClearAllAtlas",
    "LoadTextAssetSyn", "LoadSoundSyn", "LoadGameObjectAsyn", "ClearMemory", "LoadPrefab", "Clone",
    "OnSpawnDestroy", "OnDestroy", "OnLuaDestroy", "UnloadResAsset", "UnloadAllAssets", "AssetLog" } },
  { "ObjectPooler", "ObjectPooler.Ins", { "Ins", "PreloadPoolObject", "PutBack", "GetPooledObject",
    "PutBackAllObjects", "UnloadPoolObject", "ClearUselessPool", "DefaultRootObjectPoolName", "rootPoolName",
    "pooledObjects", "objectPoolDic", "resLoadOver", "Progress" } },
  { "GameUserInfo", "GameUserInfo.New()", { "New", "DefaultName", "UID", "Sex", "IconFrame", "IconFrameId",
    "FaceBookId", "IsBingFaceBook", "CurDressBg", "Rated", "NextRateTime", "Name", "QualityLevel", "FbUrl",
    "LocalUrl", "FBNickName", "CurSceneId", "AdProp", "InfiniteGuided", "JewelryGuided", "TeamUnlocked",
    "JewelryOpenGuided", "GameGuide", "Level", "FindLevel", "FirstPhotoShare", "GuideLevel", "PlayedLevel",
    "ChallengeLevel", "CurCLPlayTimes", "FailTimes", "StreakTimes", "LastStreakTimes", "GCoin", "Diamond", "Coin",
    "Life", "InfiniteLife", "Save", "SaveItems", "toString", "SetUserGameData", "LoadLoaclInfo",
    "ClearTempUserInfo", "IsHasLocalInfo", "Init", "CreateVisitor", "DeleteAllInfo", "Clear", "IsNewUser",
    "SetString", "GetString", "DeleteKey", "GetCurTicks", "SetSaveLevel", "InitLocalInfo", "GetItemCount",
    "SetItem", "AddItemCount", "GetItem", "InitUserItems", "IsChallengeRewardLevel", "IsChallengeLevelComplete",
    "AddChallengeRewardLevel", "RemoveChallengeRewardLevel", "IsPackGot", "AddGotPack", "GetTrueStreakTimes" } },
  { "UserGameData", "UserGameData.New()", { "New", "Reset", "nickName", "level", "uid", "isNew", "modelId",
    "picUrl", "fbUrl", "fbNickName", "facebookId", "curSceneId", "qualityLevel", "findLevel", "IconFrame",
    "IconFrameId", "failTimes", "lastStreakTimes", "streakTimes", "guideLevel", "playedLevel", "cLevel",
    "curCLPlayTimes", "crLevelIds", "cPickedLevelIds", "rated", "nextRateTime", "gameGuide", "infiniteGuided",
    "jewelryGuided", "jewelryOpenGuided", "adProp", "teamUnlocked", "gotLimitPacks", "fisrstPhoto",
    "curDressBg" } },
  { "PropInfo", "PropInfo.New('1_2_3')", { "New", "toString", "Clear", "ID", "Count", "Time" } },
  { "LocalDataManager", "LocalDataManager.instance", { "instance", "UserInfo", "LocalSetting", "IsChangeDay",
    "CheckChangeDay", "SaveUserInfo", "ResetData" } },
  { "LocalSetting", "LocalSetting.New()", { "New", "SoundOn", "MusicOn", "ShakeOn", "SignOn", "LoginType",
    "PlayTimeStamp", "SetTimeStamp", "CheckPackDownloaded", "SaveSetting" } },
  { "FileDownlloader", nil, { "StartUp", "Stop", "IsDownloading", "unZipFile", "IsHasUnzipFile",
    "OnClearDownFile", "SetCallback" } },
  { "GridConfig", nil, { "Init", "GetElementById", "iconPath", "MatchPath" } },
  { "Element", "Element.New()", { "New", "ID", "prefabName", "icon", "name", "isMutli", "isEntity", "order",
    "atlasName", "worth" } },
  { "LevelData", "LevelData.New()", { "New", "PretreatData", "DeepClone", "id", "levelType", "limitStep",
    "rewards", "boardSize", "randomSeed", "target", "emptyPos", "initElements", "initRules", "initGridWeight",
    "dropRules", "dropGridWeight", "flyTarget", "flyTargetData", "dropElemLimit", "dropLimitElems", "obsInfos",
    "guideDatas", "dynamicRule" } },
  { "LevelType", nil, { "Normal", "Boonus", "Hard", "Nightmare", "Puzzle", "Activity" } },
  { "Utils", nil, { "World2UIPos", "GetBezierPath", "GetPointInBezier", "ConcatArray" } },
  { "LoadLevelMgr", "LoadLevelMgr.Ins", { "Ins", "LoadLevelData", "ClearLevelData", "ClearAllLevel",
    "CheckVersion", "LoadOriginFileToPersistent", "GetPersistentDataPath", "GetStreamAssetDataPath",
    "MD5_FILE_NAME", "checkComplete" } },
  { "SDKMgr", "SDKMgr.Ins", { "Ins", "DoAction", "GetSafeArea", "HideFirstScene", "SetGameVersion", "userId",
    "IsNewUser", "gameVersion", "ResVersion", "levelVersion", "findLevelVersion", "PlayGameTimes" } },
  { "SwMgr", "SwMgr.Ins", { "Ins", "LevelVersion", "FindLevelVersion", "GetOtherPacks" } },
}
local singles = { "GameConfig.Instance", "ResManager.instance", "ObjectPooler.Ins", "LocalDataManager.instance",
  "LoadLevelMgr.Ins", "LoadFindLevelMgr.Ins", "SDKMgr.Ins", "SwMgr.Ins" }

-- Present: reads as a value, or its getter ran, or writing it back fails for
-- another reason than an unknown name (read-only, a nil of the wrong type).
local function has(target, name)
  local ok, value = pcall(function() return target[name] end)
  if not ok or value ~= nil then return true end
  local written, err = pcall(function() target[name] = value end)
  return written or not tostring(err):find("has no ", 1, true)
end

local missing = {}
for _, row in ipairs(api) do
  local class, source, members = row[1], row[2], row[3]
  local cls = _G[class]
  if type(cls) ~= "table" then
    missing[#missing + 1] = class
  else
    local object = source and assert(loadstring("return " .. source))() or nil
    if source and object == nil then missing[#missing + 1] = source .. " (no object)" end
    for _, name in ipairs(members) do
      if not has(cls, name) and not (object and has(object, name)) then
        missing[#missing + 1] = class .. "." .. name
      end
    end
  end
end
for _, path in ipairs(singles) do
  local get = assert(loadstring("return " .. path))
  local ok, a = pcall(get)
  if not ok or type(a) ~= "userdata" or get() ~= a then missing[#missing + 1] = path .. " (not a property)" end
end
apiMissing = table.concat(missing, ", ")
)lua";

// Runs the Lua table above against the booted state. A member counts as present if the class or
// the row's object has it. A read that gives a value or raises an error is proof enough, because a
// getter ran. A nil is ambiguous, so nil is written back, and only an error containing "has no "
// marks the name as unknown. The single instances must also be userdata and compare equal when
// read twice, so a plain function in their place is reported.
TEST_F(PlayerBootTest, ScriptsReachEveryListedClassAndMember) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot(""));
    // Both the manager and its Lua state are checked before use; without them the calls below
    // would go through a null pointer.
    game::LuaManager* host = game::LuaManager::Instance();
    ASSERT_TRUE(host && host->lua);
    // The script does not stop at the first gap. It collects each missing name, for example
    // Utils.World2UIPos, in the global apiMissing, joined by commas.
    ASSERT_TRUE(host->lua->DoString(kScriptingApi));
    // DoString is used here only for success or failure, so a small function hands the global over
    // as a return value that CallFunction can pass to C++.
    ASSERT_TRUE(host->lua->DoString("function __apiMissing() return apiMissing end"));
    engine::lua::CallResult result = host->lua->CallFunction("__apiMissing");
    ASSERT_TRUE(result && !result.values.empty());
    // Comparing the text itself, not just a flag, puts the whole list of missing names into the
    // failure message.
    EXPECT_EQ(result.values[0].AsText(), "");
}

// Checks that Lua and C++ work on the same LevelManager: the script writes through
// LevelManager.Ins, and the C++ side reads the values from the component it created.
TEST_F(PlayerBootTest, StartUpRegistersTheLevelControllersScriptingApi) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot(""));
    // The component has to exist before the script runs, because the script's first assert wants
    // LevelManager.Ins not to be null. No level is loaded, so there is no board behind it.
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    std::vector<int> states;
    // Registered before the script sets GameStatus, so that the change is heard. The listener
    // keeps the first argument of the message, the new state as a number, and writes into the
    // local vector by reference.
    game::MessageCenter::Add("ChangeGameStatus", game::MsgListener([&](game::BaseMsg& msg) {
                                 states.push_back(static_cast<int>((*msg.args)[0].AsInt()));
                             }));
    auto& lua = *game::LuaManager::Instance()->lua;
    // The script first reads starting values, 109 for cellWidth and -1 for selectPropId, and then
    // writes. Square 1 is expected to be nil and not enabled, and CheckElemCondition only has to
    // return without an error. A failed assert in Lua makes DoString report failure, which ends
    // the test before the C++ checks.
    ASSERT_TRUE(lua.DoString(R"(
        local lm = LevelManager.Ins
        assert(not IsNull(lm))
        assert(lm.cellWidth == 109 and lm.selectPropId == -1)
        lm.limitStep = 12
        lm.GameStatus = GameState.Playing
        lm.BlockTouch = true
        assert(lm:GetSquare(1) == nil and not lm:IsSquareEnable(1))
        lm:CheckElemCondition(1001)
        lm.DropMatchTimes = 3
        assert(lm.DropMatchTimes == 3)
    )"));
    // The Lua names differ in case from some C++ ones: DropMatchTimes in the script is
    // dropMatchTimes here, and BlockTouch is assigned in Lua but read through a method in C++.
    EXPECT_EQ(lm->limitStep, 12);
    EXPECT_EQ(lm->dropMatchTimes, 3);
    EXPECT_TRUE(lm->BlockTouch());
    // The vector must hold exactly one entry, so setting GameStatus sends one message and the
    // script's other calls and writes send none.
    EXPECT_EQ(states, (std::vector<int>{static_cast<int>(game::GameState::Playing)}));
}

}  // namespace
