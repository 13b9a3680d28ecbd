#pragma once

namespace engine::lua {
class LuaState;
}

namespace game {

// The scripting API of the piece kinds that scripts reach, one per class file
// (`Foo_lua.cpp`); the play registration list (`RegisterPlayLua`) runs them.
void RegisterTargetItemLua(engine::lua::LuaState& lua);

}  // namespace game
