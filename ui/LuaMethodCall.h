#pragma once

#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/lua/Value.h"

namespace game {

/// Calls the Lua function `fn` as fn(self, args...) when `self` is set, else
/// fn(args...); nothing when `fn` is not a function or its VM is gone.
/// Returns whether the call ran without error.
bool LuaMethodCall(const engine::lua::LuaRef& fn, const engine::lua::LuaRef& self,
                   std::vector<engine::lua::Value> args);

}  // namespace game
