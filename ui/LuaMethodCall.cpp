/*
 * Puts an optional receiver and the arguments into one Lua call and reports failure as false.
 */
#include "ui/LuaMethodCall.h"

#include <utility>

#include "engine/lua/LuaHeaders.h"
#include "engine/lua/LuaState.h"

namespace game {

bool LuaMethodCall(const engine::lua::LuaRef& fn, const engine::lua::LuaRef& self,
                   std::vector<engine::lua::Value> args) {
    if (fn.Type() != LUA_TFUNCTION) return false;
    engine::lua::LuaState* state = engine::lua::LuaState::From(fn.State());
    if (!state) return false;
    // The receiver becomes the first argument, as with Lua's colon call: (a, b) turns into (self,
    // a, b).
    if (self) args.insert(args.begin(), engine::lua::Value(self));
    return state->Call(fn, args).ok;
}

}  // namespace game
