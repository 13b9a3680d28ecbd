#pragma once

// LuaJIT's C API. Its luaconf.h defines LUA_PATH and LUA_CPATH as the names
// of environment variables, used only inside the library; drop them so they
// cannot clash with the game's own names.
#include <lua.hpp>

#undef LUA_PATH
#undef LUA_CPATH
