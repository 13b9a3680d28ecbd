#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/lua/LuaHeaders.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"

namespace test {

/// The player's Lua VM as the Lua host makes it (libraries opened, API
/// registered), with `eq`, `fails` and `hex` helpers for self-checking chunks.
class PlayerVmTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager = engine::GameObject::Create("LuaMain")->AddComponent<game::LuaManager>();
        ASSERT_TRUE(manager->lua->DoString(kHelpers));
    }
    void TearDown() override {
        engine::LogCapture quiet;  // the host's destruction calls the scripts once more
        EngineTest::TearDown();
    }

    engine::lua::LuaState& Vm() { return *manager->lua; }
    /// Sets a global string (bytes may hold zeros).
    void SetGlobal(const char* name, const std::string& bytes) {
        lua_pushlstring(Vm().L(), bytes.data(), bytes.size());
        lua_setglobal(Vm().L(), name);
    }
    /// Runs a chunk that checks itself; a failure reports the Lua error and the log.
    void Run(const std::string& code) {
        engine::LogCapture log;
        bool ok = Vm().DoString(code);
        std::string errors;
        for (const engine::LogEntry& entry : log.Entries()) errors += entry.message + "\n";
        EXPECT_TRUE(ok) << errors;
    }

    game::LuaManager* manager = nullptr;

private:
    static constexpr const char* kHelpers = R"(
        -- Deep equality; the error names the first path that differs.
        function eq(a, b, path)
            path = path or "value"
            if rawequal(a, b) then return end
            if type(a) ~= "table" or type(b) ~= "table" then
                if a ~= b then error(path .. ": " .. tostring(a) .. " ~= " .. tostring(b), 2) end
                return
            end
            for k, v in pairs(a) do eq(v, b[k], path .. "." .. tostring(k)) end
            for k, v in pairs(b) do
                if a[k] == nil then error(path .. "." .. tostring(k) .. ": nil ~= " .. tostring(v), 2) end
            end
        end
        -- f(...) raises an error that contains `text`.
        function fails(text, f, ...)
            local ok, err = pcall(f, ...)
            if ok then error("no error, expected: " .. text, 2) end
            if not tostring(err):find(text, 1, true) then error("error '" .. tostring(err) .. "', expected: " .. text, 2) end
        end
        function hex(s) return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end)) end
    )";
};

}  // namespace test
