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

}  // namespace game
