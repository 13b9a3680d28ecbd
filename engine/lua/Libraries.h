#pragma once

#include <span>
#include <string_view>

struct lua_State;

namespace engine::lua {

/// The extension libraries by module name: "pb", "ffi", "bit", "struct",
/// "lpeg", "socket.core", "mime.core", "cjson", "cjson.safe".
std::span<const std::string_view> LibraryNames();

/// Opens one extension library as `require` would: runs its opener once,
/// stores the module in package.loaded[name] and leaves the stack as it was.
/// Already loaded: nothing to do. False (logged) for an unknown name or an
/// opener that failed.
bool OpenLibrary(lua_State* L, std::string_view name);

/// Puts every extension library into package.preload, so `require` finds
/// them in any order.
void PreloadLibraries(lua_State* L);

}  // namespace engine::lua
