/*
 * Exposes HttpManager to Lua as static calls and converts between Lua values and C++ types. Get
 * and Post are each registered twice: the form without a callback blocks and returns the body, the
 * form with one returns at once and reports through the callback. Tables pass through FieldsOf on
 * their way in. A blocking result passes through TextOrNil, a delegate through ToCallBack.
 */
#include "engine/lua/Binding.h"
#include "engine/lua/LuaHeaders.h"
#include "sdk/HttpManager.h"
#include "sdk/SdkLua.h"

namespace game {
namespace {

using LuaFramework::HttpManager;
using TextDelegate = engine::Delegate<void(std::string)>;

// The string-keyed members of a Lua table, in its iteration order; a number
// or boolean value is written as text, other members are left out.
HttpManager::Fields FieldsOf(const engine::lua::LuaRef& table) {
    HttpManager::Fields fields;
    lua_State* L = table.State();
    if (!L || table.Type() != LUA_TTABLE || !table.Push(L)) return fields;
    const int at = lua_gettop(L);
    // lua_next takes the previous key from the top of the stack, and nil asks for the first entry.
    lua_pushnil(L);
    while (lua_next(L, at) != 0) {
        // Testing the type first keeps lua_tostring away from number keys, which it would turn
        // into strings in place and so confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) {
            const int type = lua_type(L, -1);
            if (type == LUA_TSTRING || type == LUA_TNUMBER) {
                // lua_tolstring rewrites a number in its stack slot, so it gets a copy. With the
                // copy on top, the key moves from -2 to -3.
                lua_pushvalue(L, -1);
                size_t size = 0;
                const char* text = lua_tolstring(L, -1, &size);
                fields.emplace_back(lua_tostring(L, -3), std::string(text, size));
                lua_pop(L, 1);
            } else if (type == LUA_TBOOLEAN) {
                fields.emplace_back(lua_tostring(L, -2), lua_toboolean(L, -1) ? "true" : "false");
            }
        }
        // Drops the value but leaves the key, which the next lua_next call needs.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return fields;
}

// Keeps a failure apart from an empty reply: a script sees nil for the first and "" for the
// second.
engine::lua::Value TextOrNil(const std::optional<std::string>& text) {
    return text ? engine::lua::Value(*text) : engine::lua::Value();
}

HttpManager::TextCallBack ToCallBack(TextDelegate callback) {
    return [callback = std::move(callback)](const std::string& text) {
        if (callback) callback(text);
    };
}

}  // namespace

void RegisterHttpManagerLua(engine::lua::LuaState& lua) {
    lua.Class<HttpManager>("HttpManager")
        .StaticProperty("instance", []() { return HttpManager::instance(); })
        .Static("Get", [](const std::string& url) { return TextOrNil(HttpManager::Get(url)); })
        .Static("Get", [](const std::string& url,
                          TextDelegate callback) { HttpManager::Get(url, ToCallBack(std::move(callback))); })
        .Static("Post",
                [](const std::string& url, const engine::lua::LuaRef& data, const std::string& dataType) {
                    return TextOrNil(HttpManager::Post(url, FieldsOf(data), dataType));
                })
        .Static("Post",
                [](const std::string& url, const engine::lua::LuaRef& data, TextDelegate callback,
                   const std::string& dataType) {
                    HttpManager::Post(url, FieldsOf(data), ToCallBack(std::move(callback)), dataType);
                })
        .Static("UrlEncode", engine::lua::Fn<&HttpManager::UrlEncode>)
        .Static("UrlDecode", engine::lua::Fn<&HttpManager::UrlDecode>);
}

}  // namespace game
