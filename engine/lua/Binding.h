#pragma once

// Everything a `*_lua.cpp` registration file needs.

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/Stack.h"
#include "engine/lua/StackCheck.h"
#include "engine/lua/Value.h"
