/*
 * Runs the core classes' script registrations one after another on the VM it is given. A class
 * with its own registration function reaches scripts through a call here, so a new one needs both
 * its declaration in the header and a line in this list.
 */
#include "core/lua/CoreLua.h"

namespace game {

void RegisterCoreLua(engine::lua::LuaState& lua) {
    RegisterLogCtrlLua(lua);
    RegisterBaseMsgLua(lua);
    // Walks MsgKey::All(), so a new event key needs no change here.
    RegisterMsgKeyLua(lua);
    RegisterMessageCenterLua(lua);
    RegisterGameConfigLua(lua);
    RegisterCSExtentionLua(lua);
    RegisterLuaManagerLua(lua);
    RegisterLuaBehaviourLua(lua);
    RegisterSoundManagerLua(lua);
    RegisterSoundKeyLua(lua);
    RegisterBgSoundKeyLua(lua);
    RegisterUIManagerLua(lua);
    RegisterITEM_TYPELua(lua);
    RegisterPropInfoLua(lua);
    RegisterUserGameDataLua(lua);
    RegisterLoginUserLua(lua);
    RegisterGameUserInfoLua(lua);
    RegisterLocalSettingLua(lua);
    RegisterLocalDataManagerLua(lua);
    RegisterSystemInfoMgrLua(lua);
    RegisterRPAssetMgrLua(lua);
    RegisterFileDownlloaderLua(lua);
    RegisterUrlImageCacheLua(lua);
    RegisterResManagerLua(lua);
    RegisterPoolBehaviourLua(lua);
    RegisterObjectPoolItemLua(lua);
    RegisterObjectPoolerLua(lua);
    RegisterLTimerLua(lua);
    RegisterSceneLoaderLua(lua);
    RegisterUIDownloadLua(lua);
}

}  // namespace game
