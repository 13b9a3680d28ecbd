/*
 * Publishes GameConfig and the engine's Rect type to Lua. Plain members are bound directly, so a
 * script's write lands in the C++ object at once, while paths and flags that are computed go
 * through getter and setter functions. Two members need a conversion on the way: setting is copied
 * when assigned, and soundSetting crosses as JSON text in both directions.
 */
#include "core/config/GameConfig.h"
#include "core/lua/CoreLua.h"
#include "core/lua/JsonTable.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaHeaders.h"

namespace game {

void RegisterGameConfigLua(engine::lua::LuaState& lua) {
    // The safe area's type; the binding layer does not expose it itself.
    lua.Class<engine::Rect>("Rect")
        .Constructor<>()
        .Field("x", &engine::Rect::x)
        .Field("y", &engine::Rect::y)
        .Field("width", &engine::Rect::width)
        .Field("height", &engine::Rect::height);

    // The strings are the names scripts use, and they repeat the C++ spelling; renaming one breaks
    // scripts even though the C++ side still compiles. Instance, ProjectCdnPath, OGSavePath and
    // OGZipPath are bound with a getter alone, so they have no assignment path from Lua.
    lua.Class<GameConfig>("GameConfig")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", &GameConfig::Instance)
        .StaticProperty("safeArea", &GameConfig::safeArea, &GameConfig::SetSafeArea)
        .StaticProperty("IsGameStart", &GameConfig::IsGameStart, &GameConfig::SetIsGameStart)
        .Static("QuitGame", engine::lua::Fn<&GameConfig::QuitGame>)
        // The asset itself has no scripting API: scripts pass it on as it is.
        .Property(
            "setting", [](const GameConfig& self) { return self.setting.get(); },
            [](GameConfig& self, GameSetting* value) {
                // Assigning the object the getter returned must change nothing. Without this check
                // it would be replaced by a copy, and other holders of the shared pointer would be
                // left with the old object.
                if (value == self.setting.get()) return;
                // The script supplies a raw pointer without ownership, so the component keeps its
                // own copy, and null clears the setting. The copy is shallow where GameSetting
                // holds shared pointers: a later change of ServerType in the source stays there,
                // but a change inside Settings[0] or commonParam shows in both.
                self.setting = value ? std::make_shared<GameSetting>(*value) : nullptr;
            })
        .Property(
            "soundSetting",
            [](const GameConfig& self) { return JsonTable{JsonTable::Json::parse(self.soundSetting.dump())}; },
            [](GameConfig& self, const engine::lua::LuaRef& value) {
                // A reference without a Lua state carries no value; the settings then become JSON
                // null, which SoundSetting::FromJson reads as an empty table.
                if (!value.State()) {
                    self.soundSetting = nullptr;
                    return;
                }
                // Text is the bridge between the two JSON types. The parsed copy is a local
                // because FromRef takes its address, so it has to live until that call returns.
                const JsonTable::Json current = JsonTable::Json::parse(self.soundSetting.dump());
                // The member is assigned after the conversion and the parse have both finished, so
                // an exception on the way leaves the previous settings in place.
                self.soundSetting = nlohmann::json::parse(JsonTable::FromRef(value, &current).dump());
            })
        .Field("IsOGame", &GameConfig::IsOGame)
        .Field("useLog", &GameConfig::useLog)
        .Field("UseAssetBundle", &GameConfig::UseAssetBundle)
        .Field("paramType", &GameConfig::paramType)
        .Field("UseLuaBytes", &GameConfig::UseLuaBytes)
        .Field("VisitFriendId", &GameConfig::VisitFriendId)
        .Field("MyUserId", &GameConfig::MyUserId)
        .Field("ShowFps", &GameConfig::ShowFps)
        .Field("ForAnchor", &GameConfig::ForAnchor)
        .Field("UseTestModel", &GameConfig::UseTestModel)
        .Field("projectVersion", &GameConfig::projectVersion)
        .Field("IsCanCharacterRote", &GameConfig::IsCanCharacterRote)
        .Field("HideFunction", &GameConfig::HideFunction)
        .Field("localLevelVersion", &GameConfig::localLevelVersion)
        .Field("localFindLvVersion", &GameConfig::localFindLvVersion)
        .Field("ShoppingActivityOn", &GameConfig::ShoppingActivityOn)
        .Field("UnlockAllClothes", &GameConfig::UnlockAllClothes)
        .Field("HideFindDifference", &GameConfig::HideFindDifference)
        .Field("OpenFindGM", &GameConfig::OpenFindGM)
        .Field("HideFindTest", &GameConfig::HideFindTest)
        .Field("UnlimitFind", &GameConfig::UnlimitFind)
        .Field("UseOfficialServer", &GameConfig::UseOfficialServer)
        .Field("closeDailyAct", &GameConfig::closeDailyAct)
        .Field("isNet", &GameConfig::isNet)
        .Field("closePuzzel", &GameConfig::closePuzzel)
        .Field("unLockAllPuzzelEvent", &GameConfig::unLockAllPuzzelEvent)
        .Field("useDefalutDynamicRule", &GameConfig::useDefalutDynamicRule)
        .Field("screenScale", &GameConfig::screenScale)
        .Field("screenRadio", &GameConfig::screenRadio)
        .Field("MaxLevel", &GameConfig::MaxLevel)
        .Field("SafeMode", &GameConfig::SafeMode)
        .Field("ShowJumpBtn", &GameConfig::ShowJumpBtn)
        .Field("CDNRootPath", &GameConfig::CDNRootPath)
        .Property("ProjectCdnPath", &GameConfig::ProjectCdnPath)
        .Property("OGSavePath", &GameConfig::OGSavePath)
        .Property("OGZipPath", &GameConfig::OGZipPath)
        .Property("TestApk", &GameConfig::TestApk, &GameConfig::SetTestApk)
        .Method("IsIPhonePlat", &GameConfig::IsIPhonePlat)
        .Method("HideLoadingView", &GameConfig::HideLoadingView)
        .Method("RemoveAudioSource", &GameConfig::RemoveAudioSource)
        .Method("SetSoundState", &GameConfig::SetSoundState);
}

}  // namespace game
