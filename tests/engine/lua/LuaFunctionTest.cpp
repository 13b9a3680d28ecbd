/*
 * Checks how Lua functions behave once they are wrapped as C++ delegates: equality, how long the
 * reference lives, calls after the VM closed, errors inside the callback, and use as arguments and
 * fields of a bound class. Most tests define globals in a script, fetch them through
 * GlobalDelegate, then call or compare them from C++. The last one goes the other way: a script
 * hands its functions to a bound Button.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/Delegate.h"
#include "engine/Log.h"
#include "engine/lua/Binding.h"
#include "tests/engine/lua/LuaTestUtil.h"

namespace {

using engine::Delegate;
using engine::lua::LuaState;
using engine::lua::MakeDelegate;

struct Button {
    void SetOnClick(Delegate<void(int)> callback) { onClick = std::move(callback); }
    Delegate<void(int)> onClick;
    Delegate<int(int, int)> combine;
};

// Wraps the value at the stack top and then pops it, so the Lua stack ends at the height it had.
// The delegate must therefore keep the function alive by a reference of its own.
Delegate<int(int)> GlobalDelegate(LuaState& lua, const char* name) {
    lua_getglobal(lua.L(), name);
    auto result = MakeDelegate<int, int>(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return result;
}

TEST(LuaFunctionTest, WrappersOfTheSameFunctionCompareEqual) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString("function f(x) return x + 1 end function g(x) return x end h = f"));
    Delegate<int(int)> f1 = GlobalDelegate(lua, "f");
    Delegate<int(int)> f2 = GlobalDelegate(lua, "f");
    Delegate<int(int)> h = GlobalDelegate(lua, "h");
    Delegate<int(int)> g = GlobalDelegate(lua, "g");
    EXPECT_TRUE(f1 == f2);
    // `h = f` gives one function object a second name, so equality follows the object and not the
    // global it was fetched from.
    EXPECT_TRUE(f1 == h);
    EXPECT_FALSE(f1 == g);
    EXPECT_EQ(f1(4), 5);
    EXPECT_EQ(g(4), 4);
}

// A VM opened after another closed may sit at its addresses: a function of
// the closed VM must not stand for the new one's ("added twice is kept once").
TEST(LuaFunctionTest, FunctionsOfAClosedAndANewVmNeverCompareEqual) {
    // Whether the allocator hands out the same addresses again is up to chance, so the sequence
    // runs four times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Declared outside the block so that it outlives its VM, which closes before the second
        // one opens.
        Delegate<int(int)> old;
        {
            LuaState lua;
            ASSERT_TRUE(lua.DoString("function f(x) return x end"));
            old = GlobalDelegate(lua, "f");
        }
        LuaState lua;
        ASSERT_TRUE(lua.DoString("function f(x) return x end"));
        EXPECT_FALSE(old == GlobalDelegate(lua, "f"));
    }
}

TEST(LuaFunctionTest, ReferenceIsReleasedWithTheLastCopy) {
    LuaState lua;
    // The table holds its values weakly and the local ends with the chunk, so `keep` is the one
    // strong reference left in Lua. weak[1] then shows whether the function is alive without
    // keeping it alive.
    ASSERT_TRUE(lua.DoString(R"(
        weak = setmetatable({}, {__mode = "v"})
        local fn = function(x) return x end
        weak[1] = fn
        keep = fn
    )"));
    auto first = std::make_unique<Delegate<int(int)>>(GlobalDelegate(lua, "keep"));
    auto copy = std::make_unique<Delegate<int(int)>>(*first);
    // With `keep` cleared, just the two delegates hold the function; a full collection would empty
    // weak[1] if either reset released it too early.
    ASSERT_TRUE(lua.DoString("keep = nil collectgarbage() collectgarbage()"));
    EXPECT_TRUE(test::Eval(lua, "weak[1] ~= nil").AsBool());
    first.reset();
    ASSERT_TRUE(lua.DoString("collectgarbage() collectgarbage()"));
    EXPECT_TRUE(test::Eval(lua, "weak[1] ~= nil").AsBool());
    copy.reset();
    ASSERT_TRUE(lua.DoString("collectgarbage() collectgarbage()"));
    EXPECT_TRUE(test::Eval(lua, "weak[1] == nil").AsBool());
}

TEST(LuaFunctionTest, CallAfterTheVmClosedIsALoggedNoOp) {
    Delegate<int(int)> late;
    {
        LuaState lua;
        ASSERT_TRUE(lua.DoString("function f(x) return x * 2 end"));
        late = GlobalDelegate(lua, "f");
        EXPECT_EQ(late(3), 6);
    }
    engine::LogCapture log;
    // The same call gave 6 while the VM was open; now it yields 0, the default of int, and leaves
    // a warning.
    EXPECT_EQ(late(3), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "after the VM was closed"));
}

TEST(LuaFunctionTest, FailingCallbackIsLoggedOnceAndGivesTheDefault) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString("function f(x) error('bad callback') end"));
    Delegate<int(int)> f = GlobalDelegate(lua, "f");
    engine::LogCapture log;
    EXPECT_EQ(f(1), 0);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log.Contains("bad callback"));
    EXPECT_TRUE(log.Contains("stack traceback"));
    // The error message and traceback must be off the stack again, or repeated failures would grow
    // it.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST(LuaFunctionTest, BoundFunctionsTakeAndGiveCallbacks) {
    LuaState lua;
    lua.Class<Button>("Button")
        .Constructor<>()
        .Method("SetOnClick", &Button::SetOnClick)
        .Method("Click", [](Button& self, int n) { self.onClick(n); })
        .Field("combine", &Button::combine);
    test::ExpectLua(lua, R"(
        local b = Button.New()
        local clicks = 0
        b:SetOnClick(function(n) clicks = clicks + n end)
        b:Click(2) b:Click(3)
        assert(clicks == 5)
        b.combine = function(a, c) return a * c end
        local back = b.combine
        assert(type(back) == "function" and back(6, 7) == 42)
        b:SetOnClick(nil)
    )");
}

}  // namespace
