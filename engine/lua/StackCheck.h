#pragma once

// Stack balance of the binding layer's entry points, checked in debug and
// sanitizer builds (compiled away in release): a lua_CFunction takes a
// StackCheck on entry and returns through it,
//
//   int Foo(lua_State* L) {
//       StackCheck check(L, "Foo");
//       ...
//       return check.Return(1);
//   }
//
// and a function that leaves anything but its arguments and its results
// raises a Lua error naming it. Paths that raise a Lua error never return, so
// they are not checked.

#include "engine/lua/LuaHeaders.h"

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define GAME_LUA_STACK_CHECK 1
#else
#define GAME_LUA_STACK_CHECK 0
#endif

namespace engine::lua {

/// True when StackCheck checks (debug and sanitizer builds).
inline constexpr bool kStackChecks = GAME_LUA_STACK_CHECK != 0;

namespace detail {
/// Raises the Lua error of an unbalanced binding.
[[noreturn]] void StackUnbalanced(lua_State* L, const char* what, int expected, int found);
}  // namespace detail

class StackCheck {
public:
#if GAME_LUA_STACK_CHECK
    StackCheck(lua_State* L, const char* what) : L_(L), what_(what), top_(lua_gettop(L)) {}
    /// Checks that exactly `results` values were pushed above the arguments; returns `results`.
    int Return(int results) const {
        int found = lua_gettop(L_) - top_;
        if (found != results) detail::StackUnbalanced(L_, what_, results, found);
        return results;
    }

private:
    lua_State* L_;
    const char* what_;
    int top_;
#else
    StackCheck(lua_State*, const char*) {}
    int Return(int results) const {
        return results;
    }
#endif
};

}  // namespace engine::lua
