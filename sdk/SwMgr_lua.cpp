#include "engine/lua/Binding.h"
#include "sdk/SdkLua.h"
#include "sdk/SwMgr.h"

namespace game {

void RegisterSwMgrLua(engine::lua::LuaState& lua) {
    // The switches are read-only to scripts: the server decides them.
    lua.Class<SwMgr>("SwMgr")
        .StaticProperty("Ins", []() -> SwMgr& { return SwMgr::Ins(); })
        .ReadOnlyField("LevelVersion", &SwMgr::LevelVersion)
        .ReadOnlyField("FindLevelVersion", &SwMgr::FindLevelVersion)
        .ReadOnlyField("GetOtherPacks", &SwMgr::GetOtherPacks);
}

}  // namespace game
