#pragma once

namespace engine::lua {
class LuaState;
}

namespace game {

/// Registers the scripting API of the UI framework's classes; the player's
/// start-up adds it to the Lua host's registrations.
void RegisterUiLua(engine::lua::LuaState& lua);

// The registrations it runs, one per class file (`Foo_lua.cpp`).
void RegisterBTweenLua(engine::lua::LuaState& lua);
void RegisterLButtonLua(engine::lua::LuaState& lua);
void RegisterEventTriggerListenerLua(engine::lua::LuaState& lua);
void RegisterInputSubmitLua(engine::lua::LuaState& lua);
void RegisterDOLocalMoveTweenLua(engine::lua::LuaState& lua);
void RegisterMyUIMaskLua(engine::lua::LuaState& lua);
void RegisterLUtilsLua(engine::lua::LuaState& lua);
void RegisterUICircularScrollViewLua(engine::lua::LuaState& lua);
void RegisterExpandListsLua(engine::lua::LuaState& lua);
void RegisterAnimEventRelaysLua(engine::lua::LuaState& lua);
void RegisterShopSlideCtrlLua(engine::lua::LuaState& lua);
void RegisterFitterSizeLua(engine::lua::LuaState& lua);

}  // namespace game
