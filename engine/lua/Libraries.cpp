/*
 * Offers a fixed table of native modules to a Lua VM in two ways. Preloading stores the openers in
 * package.preload, so a module opens at its first require; opening runs one opener at once and
 * records the result in package.loaded, where a later require finds it. Both need the package
 * library to be open already.
 */
#include "engine/lua/Libraries.h"

#include <array>
#include <string>

#include "engine/lua/LuaHeaders.h"

#include "engine/Log.h"
#include "engine/lua/Libraries_private.h"

// The Debian archives are C libraries built against the Lua 5.1 API.
extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace engine::lua {
namespace {

struct Library {
    std::string_view name;
    lua_CFunction open;
};

// Keep the size in step with the entries: too many fail to compile, while too few leave a tail
// entry with an empty name and a null opener.
constexpr std::array<Library, 9> kLibraries{{
    {"pb", OpenPbLibrary},
    {"ffi", luaopen_ffi},
    {"bit", luaopen_bit},
    {"struct", OpenStructLibrary},
    {"lpeg", luaopen_lpeg},
    {"socket.core", luaopen_socket_core},
    {"mime.core", luaopen_mime_core},
    {"cjson", luaopen_cjson},
    {"cjson.safe", luaopen_cjson_safe},
}};

// Built at compile time from kLibraries, so the two cannot drift apart; static storage keeps the
// returned span valid.
constexpr std::array<std::string_view, kLibraries.size()> kNames = [] {
    std::array<std::string_view, kLibraries.size()> names{};
    for (size_t i = 0; i < kLibraries.size(); ++i) names[i] = kLibraries[i].name;
    return names;
}();

const Library* FindLibrary(std::string_view name) {
    for (const Library& library : kLibraries) {
        if (library.name == name) return &library;
    }
    return nullptr;
}

}  // namespace

std::span<const std::string_view> LibraryNames() {
    return kNames;
}

bool OpenLibrary(lua_State* L, std::string_view name) {
    const Library* library = FindLibrary(name);
    if (!library) {
        Debug::LogError("Lua: unknown library " + std::string(name));
        return false;
    }
    // Each exit below restores this height, whatever was pushed in between.
    int top = lua_gettop(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    // [-2] package  [-1] package.loaded
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    bool loaded = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!loaded) {
        lua_pushcfunction(L, library->open);
        lua_pushlstring(L, name.data(), name.size());
        if (lua_pcall(L, 1, 1, 0) != 0) {
            // Copy the message before the stack is cut, since Lua may then free the string. An
            // error value that is neither string nor number gives null, hence the empty fallback.
            std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
            lua_settop(L, top);
            Debug::LogError("Lua: cannot open library " + std::string(name) + ": " + message);
            return false;
        }
        // An opener that returns nothing leaves nil here; storing true instead marks the module as
        // loaded for the next call.
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_pushboolean(L, 1);
        }
        // [-2] package.loaded  [-1] module
        lua_pushlstring(L, name.data(), name.size());
        // Moves the name below the module, because lua_rawset expects the key under the value.
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
    return true;
}

void PreloadLibraries(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const Library& library : kLibraries) {
        lua_pushlstring(L, library.name.data(), library.name.size());
        lua_pushcfunction(L, library.open);
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
}

}  // namespace engine::lua
