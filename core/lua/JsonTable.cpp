/*
 * Converts between JSON values and Lua tables by walking both recursively. Push goes through
 * PushValue, which leaves one Lua value on the stack for whatever it is given, with nil for what
 * it cannot hand over. FromLua goes through ToJson, which throws on bad input and relies on its
 * callers to restore the stack. Lua has one table type for lists and maps, so the way back can be
 * guided by a shape, the earlier JSON at the same place, which is passed down level by level.
 */
#include "core/lua/JsonTable.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaHeaders.h"

namespace game {
namespace {

using Json = JsonTable::Json;

// A key made only of an optional '-' and digits.
std::optional<long long> DecimalKey(std::string_view key) {
    // "12" gives 12 and "-5" gives -5. "12a" stops before the end and is refused, as are an empty
    // key and a number too large for long long; those stay text keys.
    long long value = 0;
    const char* end = key.data() + key.size();
    auto [at, error] = std::from_chars(key.data(), end, value);
    if (key.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// Shared by both directions, with the root at depth 0. PushValue replaces a deeper array or object
// with nil, while ToJson throws for any deeper value, which also ends a walk round a table that
// contains itself.
constexpr int kMaxDepth = 32;

void PushValue(lua_State* L, const Json& j, int depth) {
    // Too deep to hand over (no record nests like that): nil, not a Lua error
    // thrown over C++ frames.
    if ((j.is_structured() && depth > kMaxDepth) || !lua_checkstack(L, 3)) {
        lua_pushnil(L);
        return;
    }
    switch (j.type()) {
        case Json::value_t::boolean:
            lua_pushboolean(L, j.get<bool>());
            return;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Integers and fractions alike become Lua numbers, so 3 and 3.0 look the same to a
            // script.
            lua_pushnumber(L, j.get<double>());
            return;
        case Json::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case Json::value_t::array: {
            lua_createtable(L, static_cast<int>(j.size()), 0);
            int n = 0;
            for (const Json& item : j) {
                PushValue(L, item, depth + 1);  // [-2] table  [-1] item
                // Lua lists start at 1, hence the increment before use. A null item stores nil and
                // leaves a hole at its position, so the later items keep their places.
                lua_rawseti(L, -2, ++n);
            }
            return;
        }
        case Json::value_t::object: {
            lua_createtable(L, 0, static_cast<int>(j.size()));
            for (auto it = j.begin(); it != j.end(); ++it) {
                // Int-keyed maps are objects with decimal keys: scripts index them by number.
                if (std::optional<long long> id = DecimalKey(it.key())) {
                    lua_pushnumber(L, static_cast<lua_Number>(*id));
                } else {
                    lua_pushlstring(L, it.key().data(), it.key().size());
                }
                PushValue(L, it.value(), depth + 1);  // [-3] table  [-2] key  [-1] value
                // Takes both key and value off the stack. A null member stores nil, which means
                // the key is absent in the table.
                lua_rawset(L, -3);
            }
            return;
        }
        default:
            lua_pushnil(L);
    }
}

std::string KeyText(lua_State* L, int index) {
    // Tests the exact type because lua_tostring would turn a number key into a string in place and
    // upset the lua_next walk that owns it. Key 7 gives "7"; 1.5 is not whole, falls through both
    // tests and throws.
    if (lua_type(L, index) == LUA_TNUMBER) {
        const double n = lua_tonumber(L, index);
        if (std::floor(n) == n && std::abs(n) < 1e15) return std::to_string(static_cast<long long>(n));
    }
    if (lua_type(L, index) == LUA_TSTRING) return lua_tostring(L, index);
    throw engine::lua::ScriptError(std::string("a table key must be a number or a string, got ") +
                                   luaL_typename(L, index));
}

Json ToJson(lua_State* L, int index, const Json* shape, int depth) {
    if (depth > kMaxDepth) throw engine::lua::ScriptError("a table nests too deep for JSON (a cycle?)");
    // Each level holds a key, a value and a copy at most.
    if (!lua_checkstack(L, 4)) throw engine::lua::ScriptError("out of Lua stack reading a table");
    switch (lua_type(L, index)) {
        case LUA_TNIL:
            return nullptr;
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) != 0;
        case LUA_TNUMBER: {
            const double n = lua_tonumber(L, index);
            // Whole numbers go back as JSON integers, so 5.0 is stored as 5 and 2.5 stays a
            // fraction. The bound lies just under 2^53, up to which a double holds whole numbers
            // exactly.
            if (std::floor(n) == n && std::abs(n) < 9e15) return static_cast<long long>(n);
            return n;
        }
        case LUA_TSTRING: {
            std::size_t size = 0;
            const char* s = lua_tolstring(L, index, &size);
            return std::string(s, size);
        }
        case LUA_TTABLE:
            break;
        default:
            throw engine::lua::ScriptError(std::string("JSON cannot hold a ") + luaL_typename(L, index));
    }
    // A negative index counts from the top and would shift with each push below, so it is made
    // absolute: with 5 values on the stack, -1 becomes 5.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    const int length = static_cast<int>(lua_objlen(L, index));
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {  // [-2] key  [-1] value
        lua_pop(L, 1);
        ++count;
    }
    if (count == 0) return nullptr;
    // Without a shape, {10, 20, 30} has count 3 and length 3 and becomes a list, while one extra
    // named key makes count 4 and gives an object. With an object as shape, the same three items
    // become a map with keys "1", "2" and "3".
    const bool asList = shape ? shape->is_array() : count == length;
    if (asList) {
        if (count != length) throw engine::lua::ScriptError("a list must be a table indexed 1..n");
        Json list = Json::array();
        for (int k = 1; k <= length; ++k) {
            const Json* itemShape = nullptr;
            // An item takes the shape at its own position, and one past the end takes the first
            // item's: with two old items, the third follows item 1.
            if (shape && !shape->empty())
                itemShape = static_cast<std::size_t>(k) <= shape->size() ? &(*shape)[k - 1] : &shape->front();
            lua_rawgeti(L, index, k);
            list.push_back(ToJson(L, -1, itemShape, depth + 1));
            lua_pop(L, 1);
        }
        return list;
    }
    Json object = Json::object();
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {  // [-2] key  [-1] value
        const std::string key = KeyText(L, -2);
        const Json* itemShape = nullptr;
        if (shape && shape->is_object()) {
            auto same = shape->find(key);
            // A new entry of a map takes the shape of the map's first entry.
            if (same != shape->end())
                itemShape = &*same;
            else if (!shape->empty() && DecimalKey(key))
                itemShape = &shape->begin().value();
        }
        // The value is popped after the recursion but the key stays, because lua_next needs it to
        // find the next pair.
        object[key] = ToJson(L, -1, itemShape, depth + 1);
        lua_pop(L, 1);
    }
    return object;
}

}  // namespace

void JsonTable::Push(lua_State* L, const Json& j) {
    PushValue(L, j, 0);
}

Json JsonTable::FromLua(lua_State* L, int index, const Json* shape) {
    const int top = lua_gettop(L);
    try {
        return ToJson(L, index, shape, 0);
    } catch (...) {
        lua_settop(L, top);  // a walk cut short leaves its keys behind
        throw;
    }
}

JsonTable::Json JsonTable::FromRef(const engine::lua::LuaRef& value, const Json* shape) {
    lua_State* L = value.State();
    if (!L) return nullptr;
    struct RestoreTop {
        lua_State* L;
        int top;
        ~RestoreTop() { lua_settop(L, top); }
    } restore{L, lua_gettop(L)};
    // FromLua restores the stack only to its own entry, which already includes this pushed value;
    // the guard above removes that one too.
    value.Push(L);
    return FromLua(L, -1, shape);
}

}  // namespace game
