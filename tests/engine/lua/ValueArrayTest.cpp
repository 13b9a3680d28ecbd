/*
 * Checks how values and value arrays cross between C++ and Lua: an array is shared by identity and
 * writes reach the C++ side, a Lua table becomes an array where one is expected, and single values
 * come back from an `echo` call. ValueArray acts as a shared handle to a vector, so both sides see
 * the same storage, with Lua index 1 standing for element 0.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/lua/Binding.h"
#include "tests/engine/lua/LuaTestUtil.h"

namespace {

using engine::lua::LuaState;
using engine::lua::MakeValueArray;
using engine::lua::Value;
using engine::lua::ValueArray;

struct Message {
    explicit Message(ValueArray a) : args(std::move(a)) {}
    ValueArray args;
};

TEST(LuaValueArrayTest, OneArrayIsOneSharedLuaObject) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString(R"(
        seen = {}
        function receive(args) seen[#seen + 1] = args; args[1] = args[1] + 1 end
    )"));
    ValueArray args = MakeValueArray({10, "two", true});
    // Each pass hands over the same array and adds 1 to its first element: 10 becomes 11, then 12.
    // `seen` keeps what each pass received, so the later rawequal compares live objects.
    for (int i = 0; i < 2; ++i) {
        engine::lua::Stack<ValueArray>::Push(lua.L(), args);
        lua_setglobal(lua.L(), "tmp");
        ASSERT_TRUE(lua.DoString("receive(tmp)"));
    }
    // Both receivers saw the same Lua object and each write reached the vector.
    test::ExpectLua(lua, R"(
        assert(rawequal(seen[1], seen[2]))
        local a = seen[1]
        assert(#a == 3 and a[1] == 12 and a[2] == "two" and a[3] == true and a[4] == nil and a[0] == nil)
        a[4] = "appended"
        local ok, message = pcall(function() a[9] = 1 end)
        assert(not ok and message:find("out of range"), message)
    )");
    // Writing at index 4 of a three-element array, one past its end, appends. Index 9 would leave
    // a gap and raises instead, so the size stays 4.
    ASSERT_EQ(args->size(), 4u);
    EXPECT_EQ((*args)[0].AsInt(), 12);
    EXPECT_EQ((*args)[3].AsText(), "appended");
}

TEST(LuaValueArrayTest, LuaTableWhereAnArrayIsExpectedBecomesOne) {
    LuaState lua;
    lua.Class<Message>("Message").Constructor<ValueArray>().Field("args", &Message::args);
    // Reading the field twice must give the same Lua object, and the nested table must still
    // answer `y`. Assigning {5} replaces the whole array, so its length drops from 3 to 1.
    test::ExpectLua(lua, R"(
        local m = Message.New({1, "x", {y = 2}})
        local a = m.args
        assert(rawequal(a, m.args) and #a == 3 and a[2] == "x" and a[3].y == 2)
        m.args = {5}
        assert(#m.args == 1 and m.args[1] == 5)
    )");
}

TEST(LuaValueArrayTest, ValuesRoundTripThroughLua) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString("function echo(...) return ... end"));
    const Value values[] = {Value(),     Value(true),   Value(42),
                            Value(0.25), Value("text"), Value(glm::vec3(1.0f, 2.0f, 3.0f))};
    for (const Value& v : values) {
        engine::lua::CallResult result = lua.CallFunction("echo", {v});
        ASSERT_TRUE(result.ok);
        // For nil only the success of the call is checked, not how many values come back.
        if (v.IsNil()) continue;
        ASSERT_EQ(result.values.size(), 1u);
        if (v.GetType() == Value::Type::Vec3) {
            // Vectors reach Lua as {x, y, z} tables and come back as Lua values.
            EXPECT_EQ(result.values[0].GetType(), Value::Type::Lua);
            // A table written in Lua gets the same type: a field named like a vector's does not
            // turn it into one.
            EXPECT_EQ(test::Eval(lua, "select(1, echo({x = 1}))").GetType(), Value::Type::Lua);
        } else {
            EXPECT_EQ(result.values[0], v) << v.ToString();
        }
    }
    Value table = test::Eval(lua, "{1, 2}");
    ASSERT_EQ(table.GetType(), Value::Type::Lua);
    engine::lua::CallResult again = lua.CallFunction("echo", {table});
    ASSERT_EQ(again.values.size(), 1u);
    // A Lua table travels as a reference, so what comes back is the object sent and the two
    // compare equal.
    EXPECT_EQ(again.values[0], table);
}

}  // namespace
