#pragma once

struct lua_State;

namespace engine::lua {

/// Our own modules for what Debian does not package.
int OpenStructLibrary(lua_State* L);
int OpenPbLibrary(lua_State* L);

}  // namespace engine::lua
