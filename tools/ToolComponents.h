#pragma once

namespace engine::lua {
class LuaState;
}

namespace game {

/// Registers the tool components by name ("FPSShow", "PocoManager",
/// "DebuggerComponent", "TestMain", the exporter, the renamer and the test
/// drivers) so scenes and the start-up can add them without seeing this
/// folder. Call once at boot.
void RegisterToolComponents();

/// Registers the tools' scripting API; the player's start-up adds it to the
/// Lua host's registrations.
void RegisterToolsLua(engine::lua::LuaState& lua);

// The registrations it runs, one per class file (`Foo_lua.cpp`).
void RegisterCreatFindLevelTextLua(engine::lua::LuaState& lua);

}  // namespace game
