#pragma once

namespace engine::lua {
class LuaState;
}

namespace game {

/// Registers the scripting API of the avatar's classes; the player's
/// start-up adds it to the Lua host's registrations.
void RegisterAvatarLua(engine::lua::LuaState& lua);

// The registrations it runs, one per class file (`Foo_lua.cpp`).
void RegisterRoleMaterialCtrlLua(engine::lua::LuaState& lua);
void RegisterRoleCtrlLua(engine::lua::LuaState& lua);
void RegisterCharacterRotateLua(engine::lua::LuaState& lua);
void RegisterRoleAvatarControlLua(engine::lua::LuaState& lua);
void RegisterDressPartEffectsLua(engine::lua::LuaState& lua);
void RegisterChangeEffectColorLua(engine::lua::LuaState& lua);
void RegisterSceneCtrlLua(engine::lua::LuaState& lua);
void RegisterFixupSceneTweenLua(engine::lua::LuaState& lua);
void RegisterGuochangCtrlLua(engine::lua::LuaState& lua);

}  // namespace game
