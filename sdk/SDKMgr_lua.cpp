#include "engine/lua/Binding.h"
#include "sdk/SDKMgr.h"
#include "sdk/SdkLua.h"

namespace game {

void RegisterSDKMgrLua(engine::lua::LuaState& lua) {
    lua.Class<SDKMgr>("SDKMgr")
        .StaticProperty("Ins", []() -> SDKMgr& { return SDKMgr::Ins(); })
        .StaticField("userId", &SDKMgr::userId)
        .StaticField("IsNewUser", &SDKMgr::IsNewUser)
        .StaticField("gameVersion", &SDKMgr::gameVersion)
        .StaticField("ResVersion", &SDKMgr::ResVersion)
        .Static("DoAction", engine::lua::Fn<&SDKMgr::DoAction>)
        .Static("GetSafeArea", engine::lua::Fn<&SDKMgr::GetSafeArea>)
        .Method("HideFirstScene", &SDKMgr::HideFirstScene)
        .Method("SetGameVersion", &SDKMgr::SetGameVersion)
        .Property("levelVersion", &SDKMgr::levelVersion)
        .Property("findLevelVersion", &SDKMgr::findLevelVersion)
        .Property("PlayGameTimes", &SDKMgr::PlayGameTimes, &SDKMgr::SetPlayGameTimes);
}

}  // namespace game
