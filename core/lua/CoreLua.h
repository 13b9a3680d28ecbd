#pragma once

namespace engine::lua {
class LuaState;
}

namespace game {

/// Registers the scripting API of every core class with `lua`; the Lua host
/// calls it once after creating the VM.
void RegisterCoreLua(engine::lua::LuaState& lua);

// The registrations it runs, one per class file (`Foo_lua.cpp`).
void RegisterLogCtrlLua(engine::lua::LuaState& lua);
void RegisterMessageCenterLua(engine::lua::LuaState& lua);
void RegisterMsgKeyLua(engine::lua::LuaState& lua);
void RegisterBaseMsgLua(engine::lua::LuaState& lua);
void RegisterGameConfigLua(engine::lua::LuaState& lua);
void RegisterCSExtentionLua(engine::lua::LuaState& lua);
void RegisterLuaManagerLua(engine::lua::LuaState& lua);
void RegisterLuaBehaviourLua(engine::lua::LuaState& lua);
void RegisterSoundManagerLua(engine::lua::LuaState& lua);
void RegisterSoundKeyLua(engine::lua::LuaState& lua);
void RegisterBgSoundKeyLua(engine::lua::LuaState& lua);
void RegisterUIManagerLua(engine::lua::LuaState& lua);
void RegisterITEM_TYPELua(engine::lua::LuaState& lua);
void RegisterPropInfoLua(engine::lua::LuaState& lua);
void RegisterUserGameDataLua(engine::lua::LuaState& lua);
void RegisterLoginUserLua(engine::lua::LuaState& lua);
void RegisterGameUserInfoLua(engine::lua::LuaState& lua);
void RegisterLocalSettingLua(engine::lua::LuaState& lua);
void RegisterLocalDataManagerLua(engine::lua::LuaState& lua);
void RegisterSystemInfoMgrLua(engine::lua::LuaState& lua);
void RegisterRPAssetMgrLua(engine::lua::LuaState& lua);
void RegisterFileDownlloaderLua(engine::lua::LuaState& lua);
void RegisterUrlImageCacheLua(engine::lua::LuaState& lua);
/// ResManager with the sprite atlas and asset request kinds it hands out.
void RegisterResManagerLua(engine::lua::LuaState& lua);
void RegisterPoolBehaviourLua(engine::lua::LuaState& lua);
void RegisterObjectPoolItemLua(engine::lua::LuaState& lua);
void RegisterObjectPoolerLua(engine::lua::LuaState& lua);
void RegisterLTimerLua(engine::lua::LuaState& lua);
void RegisterResManagerLua(engine::lua::LuaState& lua);
void RegisterUIDownloadLua(engine::lua::LuaState& lua);
void RegisterSceneLoaderLua(engine::lua::LuaState& lua);

}  // namespace game
