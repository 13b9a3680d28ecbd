/*
 * Checks LuaState from the outside: running strings and files, calling functions by name, loading
 * sources through a custom reader, and keeping a reference past the VM's life. A failure shows as
 * a false or empty result together with an Error entry, so the failure tests check the returned
 * value along with a LogCapture. Two tests also end by checking that the Lua stack is empty, since
 * a slot left behind by each call would pile up.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/lua/LuaState.h"
#include "tests/engine/lua/LuaTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::lua::LuaState;
using engine::lua::Value;

TEST(LuaStateTest, ErrorIsLoggedOnceWithTracebackAndTheNextCallWorks) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString(R"(
        function inner() error("boom") end
        function outer() inner() end
        function fine() return 1 end
    )"));
    LogCapture log;
    EXPECT_FALSE(lua.CallFunction("outer").ok);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(log.Contains("stack traceback"));
    // The name of the failing function comes from the traceback, which has to be taken while the
    // failing frames are still on the stack; unwinding drops them.
    EXPECT_TRUE(log.Contains("inner"));
    EXPECT_EQ(lua.CallFunction("fine").values.at(0).AsInt(), 1);
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST(LuaStateTest, CallFunctionByPlainAndDottedName) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString(R"(
        function Sum(a, b) return a + b, "done" end
        Game = {Inner = {}}
        function Game.Inner.Name(s) return "hi " .. s end
    )"));
    // Both results of `return a + b, "done"` are kept, in order: 2 + 3 gives 5 at index 0 and the
    // text at index 1.
    engine::lua::CallResult sum = lua.CallFunction("Sum", {2, 3});
    ASSERT_TRUE(sum.ok);
    ASSERT_EQ(sum.values.size(), 2u);
    EXPECT_EQ(sum.values[0].AsInt(), 5);
    EXPECT_EQ(sum.values[1].AsText(), "done");
    EXPECT_EQ(lua.CallFunction("Game.Inner.Name", {"you"}).values.at(0).AsText(), "hi you");

    LogCapture log;
    // The names fail at different depths: a missing global, a missing field, and two that look for
    // a field inside a function. Plain Lua would raise an indexing error for the last two; here
    // they too must be reported as not found, with the full name.
    for (const char* missing : {"Nope", "Game.Nope", "Sum.x", "Game.Inner.Name.deeper"}) {
        EXPECT_FALSE(lua.CallFunction(missing).ok) << missing;
        EXPECT_TRUE(log.Contains(LogType::Error, std::string("Lua function not found: ") + missing)) << missing;
    }
    EXPECT_FALSE(lua.GetFunction("Nope").Valid());
    EXPECT_TRUE(lua.GetFunction("Sum").Valid());
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST(LuaStateTest, ScriptsAreReadThroughTheSourceReader) {
    test::TempDir dir;
    dir.Write("Main.lua", "started = true local m = require('ui.Panel') panelName = m.name");
    dir.Write("ui/Panel.lua", "return {name = 'panel'}");
    LuaState lua;
    std::vector<std::string> asked;
    // Stands in for the file system: it records each name asked for and answers nullopt for a
    // source that does not exist.
    lua.SetSourceReader([&](const std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        auto path = dir.Path() / name;
        if (!std::filesystem::exists(path)) return std::nullopt;
        return test::ReadFile(path);
    });
    ASSERT_TRUE(lua.DoFile("Main.lua"));
    EXPECT_TRUE(test::Eval(lua, "started").AsBool());
    EXPECT_EQ(test::Eval(lua, "panelName").AsText(), "panel");
    // `require` turns dots into slashes and adds the extension, so 'ui.Panel' asks for
    // ui/Panel.lua. The exact list also shows that each source is asked for once.
    EXPECT_EQ(asked, (std::vector<std::string>{"Main.lua", "ui/Panel.lua"}));

    LogCapture log;
    EXPECT_FALSE(lua.DoFile("Missing.lua"));
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot open Missing.lua"));
    EXPECT_FALSE(lua.DoString("require('nothing.here')"));
    EXPECT_TRUE(log.Contains("no source 'nothing/here.lua'"));
}

TEST(LuaStateTest, AFolderWhereAScriptShouldBeCannotBeOpened) {
    test::TempDir dir;
    // On POSIX systems a folder can often be opened for reading and only the read fails, so a
    // successful open alone does not prove that there is a script.
    std::filesystem::create_directories(dir.Path() / "Main.lua");
    LuaState lua;
    LogCapture log;
    EXPECT_FALSE(lua.DoFile((dir.Path() / "Main.lua").string()));
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot open " + (dir.Path() / "Main.lua").string()));
}

TEST(LuaStateTest, SyntaxErrorIsLoggedAndNothingRuns) {
    LuaState lua;
    LogCapture log;
    EXPECT_FALSE(lua.DoString("x = = 1"));
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    // The chunk fails to compile, so not even its assignment to `x` takes place.
    EXPECT_TRUE(test::Eval(lua, "x == nil").AsBool());
}

TEST(LuaStateTest, ReferenceOutlivingTheVmReadsEmpty) {
    engine::lua::LuaRef ref;
    {
        LuaState lua;
        ref = test::Eval(lua, "{}").AsLua();
        EXPECT_TRUE(ref.Valid());
        EXPECT_EQ(ref.Type(), LUA_TTABLE);
    }
    // The reference was valid inside the block and nothing reset it, so the change comes from the
    // VM closing alone.
    EXPECT_FALSE(ref.Valid());
    EXPECT_EQ(ref.State(), nullptr);
}

}  // namespace
