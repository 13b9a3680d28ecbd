#pragma once

namespace engine::lua {
class LuaState;
}

namespace game {

/// Registers the scripting API of the SDK classes with `lua`; the player adds
/// it to the Lua host's registrations at boot.
void RegisterSdkLua(engine::lua::LuaState& lua);

// The registrations it runs, one per class file (`Foo_lua.cpp`).
void RegisterHttpManagerLua(engine::lua::LuaState& lua);
void RegisterHttpProxyLua(engine::lua::LuaState& lua);
void RegisterReportMgrLua(engine::lua::LuaState& lua);
void RegisterSDKMgrLua(engine::lua::LuaState& lua);
void RegisterSwMgrLua(engine::lua::LuaState& lua);
void RegisterUserInfoLua(engine::lua::LuaState& lua);

}  // namespace game
