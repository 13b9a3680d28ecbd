#pragma once

#include <string>

#include <gtest/gtest.h>
#include "engine/lua/LuaHeaders.h"

#include "engine/Log.h"
#include "engine/lua/LuaState.h"

namespace test {

/// The value of a Lua expression, evaluated in `lua`.
inline engine::lua::Value Eval(engine::lua::LuaState& lua, const std::string& expression) {
    if (!lua.DoString("function __eval() return " + expression + " end")) return {};
    engine::lua::CallResult result = lua.CallFunction("__eval");
    return result.values.empty() ? engine::lua::Value() : result.values.front();
}

/// Runs a chunk that checks itself with assert(); a failure reports the Lua error.
inline void ExpectLua(engine::lua::LuaState& lua, const std::string& code) {
    engine::LogCapture log;
    bool ok = lua.DoString(code);
    std::string errors;
    for (const engine::LogEntry& entry : log.Entries()) errors += entry.message + "\n";
    EXPECT_TRUE(ok) << errors;
}

}  // namespace test
