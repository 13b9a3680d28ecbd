#pragma once

namespace engine::lua {
class LuaState;
}

namespace game {

/// Registers the scripting API of every board class with `lua`; the Lua host
/// calls it once after creating the VM.
void RegisterBoardLua(engine::lua::LuaState& lua);

// The registrations it runs, one per class file (`Foo_lua.cpp`).
void RegisterGridConfigLua(engine::lua::LuaState& lua);
void RegisterLevelDataLua(engine::lua::LuaState& lua);
void RegisterUtilsLua(engine::lua::LuaState& lua);
void RegisterLoadLevelMgrLua(engine::lua::LuaState& lua);
void RegisterLoadFindLevelMgrLua(engine::lua::LuaState& lua);

}  // namespace game
