#pragma once

#include <nlohmann/json.hpp>

#include "engine/lua/LuaRef.h"
#include "engine/lua/Stack.h"

struct lua_State;

namespace game {

/// A JSON value handed to scripts as a fresh Lua table (and read back from
/// one): the form in which records that are not classes of their own reach
/// the scripts. Objects keep their key order; decimal keys (int-keyed maps)
/// become number keys in Lua.
struct JsonTable {
    using Json = nlohmann::ordered_json;
    Json value;

    /// Pushes `j`: null as nil, objects and arrays as new tables.
    static void Push(lua_State* L, const Json& j);
    /// The Lua value at `index` as JSON. `shape`, the current JSON at the same
    /// place when there is one, tells a map from a list where the table alone
    /// cannot (a map keyed 1..n); without it a table indexed 1..n is a list.
    /// An empty table gives null. Throws engine::lua::ScriptError, with the
    /// stack as found, for values JSON cannot hold (functions, objects), bad
    /// keys and deep nesting.
    static Json FromLua(lua_State* L, int index, const Json* shape);
    /// FromLua of a held Lua value; the stack is left as found on every path
    /// out, a thrown error included. Null for a value of a closed VM.
    static Json FromRef(const engine::lua::LuaRef& value, const Json* shape);
};

}  // namespace game

namespace engine::lua {

template <>
struct HasOwnStack<game::JsonTable> : std::true_type {};

template <>
struct Stack<game::JsonTable> {
    static void Push(lua_State* L, const game::JsonTable& table) { game::JsonTable::Push(L, table.value); }
};

}  // namespace engine::lua
