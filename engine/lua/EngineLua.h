#pragma once

namespace engine::lua {

class LuaState;

/// Registers the engine surface the scripts use: GameObject, Component,
/// Behaviour, Transform, Time, Application and Debug.Log. The Lua host calls
/// it once after creating the VM, before the game's own classes.
void RegisterEngineLua(LuaState& lua);

}  // namespace engine::lua
