#pragma once

namespace engine::lua {
class LuaState;
}

namespace game {

/// Registers the scripting API of the level controller and the board types it
/// hands out; the Lua host calls it once after creating the VM.
void RegisterPlayLua(engine::lua::LuaState& lua);

// The registrations it runs, one per class file (`Foo_lua.cpp`).
void RegisterLevelManagerLua(engine::lua::LuaState& lua);
void RegisterGuideManagerLua(engine::lua::LuaState& lua);

}  // namespace game
