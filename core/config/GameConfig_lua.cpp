#include "core/lua/CoreLua.h"
#include "core/config/GameConfig.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterGameConfigLua(engine::lua::LuaState& lua) {
    // The safe area's type; the binding layer does not expose it itself.
    lua.Class<engine::Rect>("Rect")
        .Constructor<>()
        .Field("x", &engine::Rect::x)
        .Field("y", &engine::Rect::y)
        .Field("width", &engine::Rect::width)
        .Field("height", &engine::Rect::height);

    lua.Class<GameConfig>("GameConfig")
        .StaticProperty("Instance", &GameConfig::Instance)
        .StaticProperty("safeArea", &GameConfig::safeArea, &GameConfig::SetSafeArea)
        .StaticProperty("IsGameStart", &GameConfig::IsGameStart, &GameConfig::SetIsGameStart)
        .Static("QuitGame", &GameConfig::QuitGame)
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
