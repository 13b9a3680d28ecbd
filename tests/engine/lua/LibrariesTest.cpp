/*
 * Opens nine native libraries in a fresh Lua state for each test and exercises them from scripts.
 * The fixture constructor opens them and publishes the modules as globals, which the test scripts
 * then use without calling require. Checks are mostly Lua asserts run by ExpectLua; the struct
 * cases instead build Lua expressions in C++ and evaluate them with Eval. Failures are covered as
 * well, with attention to whether a library raises a Lua error, returns nil with a message, or
 * returns false and logs.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/lua/Libraries.h"
#include "engine/lua/LuaState.h"
#include "tests/engine/lua/LuaTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::lua::LuaState;

class LuaLibrariesTest : public ::testing::Test {
protected:
    LuaLibrariesTest() {
        // The host's order.
        for (const char* name :
             {"pb", "ffi", "bit", "struct", "lpeg", "socket.core", "mime.core", "cjson", "cjson.safe"}) {
            // EXPECT is used because gtest's ASSERT macros return from the function and cannot be
            // used in a constructor. One library that fails to open therefore does not hide the
            // results for the rest.
            EXPECT_TRUE(lua.OpenLibrary(name)) << name;
        }
        // Reads package.loaded directly, so the globals show what OpenLibrary itself put there.
        // The dotted names are not valid Lua identifiers, hence cjson_safe, socket_core and
        // mime_core.
        lua.DoString(R"(
            pb = package.loaded["pb"] struct = package.loaded["struct"] cjson = package.loaded["cjson"]
            cjson_safe = package.loaded["cjson.safe"] lpeg = package.loaded["lpeg"] ffi = package.loaded["ffi"]
            bit = package.loaded["bit"] socket_core = package.loaded["socket.core"] mime_core = package.loaded["mime.core"]
        )");
    }

    LuaState lua;
};

TEST_F(LuaLibrariesTest, EveryLibraryOpensAndRequireFindsIt) {
    // The count has to match the list opened in the constructor and the one in the script below;
    // adding a library means changing all three. Comparing tables with == tests identity, so
    // require must return the stored module and not a second copy.
    EXPECT_EQ(engine::lua::LibraryNames().size(), 9u);
    test::ExpectLua(lua, R"(
        for _, name in ipairs({"pb", "ffi", "bit", "struct", "lpeg", "socket.core", "mime.core", "cjson", "cjson.safe"}) do
            assert(type(require(name)) == "table", name)
            assert(require(name) == package.loaded[name], name)
        end
        assert(bit.band(0xff, 0x0f) == 0x0f)
        assert(ffi.sizeof("int32_t") == 4)
        assert(type(socket_core.gettime()) == "number")
        assert(mime_core.b64("abc") == "YWJj")
    )");
    LogCapture log;
    EXPECT_FALSE(lua.OpenLibrary("nosuchlib"));
    EXPECT_TRUE(log.Contains(LogType::Error, "unknown library nosuchlib"));
}

TEST_F(LuaLibrariesTest, JsonRoundTripAndSafeDecode) {
    // The two modules differ on bad input: cjson.decode raises, so it needs pcall, while
    // cjson.safe returns nil and an error string.
    test::ExpectLua(lua, R"(
        local text = cjson.encode({name = "bag", items = {1, 2, 3}, open = true})
        local back = cjson.decode(text)
        assert(back.name == "bag" and #back.items == 3 and back.items[3] == 3 and back.open == true)
        assert(not pcall(cjson.decode, "{broken"))
        local value, err = cjson_safe.decode("{broken")
        assert(value == nil and type(err) == "string")
    )");
}

TEST_F(LuaLibrariesTest, LpegMatches) {
    // In LPeg, * joins patterns, ^1 means one or more, and C captures. "12?ab34" thus yields "12"
    // and "ab34". Matching is anchored at the start, so "x?1" fails on its first character.
    test::ExpectLua(lua, R"(
        local digits = lpeg.C(lpeg.R("09")^1)
        local pair = digits * "?" * lpeg.C(lpeg.R("af", "09")^1)
        local a, b = pair:match("12?ab34")
        assert(a == "12" and b == "ab34")
        assert(pair:match("x?1") == nil)
    )");
}

TEST_F(LuaLibrariesTest, StructPacksAndUnpacks) {
    struct Case {
        const char* format;
        const char* values;  // Lua expressions
        const char* hex;     // expected bytes
    };
    // Each row is packed, compared as hex and unpacked again. 258 is 0x0102, giving 00000102
    // big-endian and 02010000 little-endian. With "!4 >b I4" the byte 01 is followed by three
    // padding bytes, so that the integer starts at offset 4. Format "s" appends a zero byte, and
    // "x" writes one without consuming a value.
    const Case cases[] = {
        {">I4", "258", "00000102"},
        {"<I4", "258", "02010000"},
        {">i2", "-2", "fffe"},
        {"<b", "-1", "ff"},
        {">I8", "1", "0000000000000001"},
        {">d", "1.5", "3ff8000000000000"},
        {"<f", "-2", "000000c0"},
        {"s", "'ab'", "616200"},
        {"c3", "'xyz'", "78797a"},
        {"!4 >b I4", "1, 2", "0100000000000002"},
        {">I2 x I1", "7, 8", "00070008"},
    };
    // gsub also returns a replacement count; the outer parentheses drop it, so hex gives a single
    // value.
    ASSERT_TRUE(lua.DoString(R"(
        function hex(s) return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end)) end
    )"));
    for (const Case& c : cases) {
        std::string packed = "hex(struct.pack('" + std::string(c.format) + "', " + c.values + "))";
        EXPECT_EQ(test::Eval(lua, packed).AsText(), c.hex) << c.format;
        // struct.unpack returns the values followed by the next read position, so one extra result
        // is expected after the last value. For ">I4" the packed string has 4 bytes and that
        // position is 5, which is #s + 1.
        std::string same =
            "(function() local s = struct.pack('" + std::string(c.format) + "', " + c.values +
            ") local u = {struct.unpack('" + c.format + "', s)} local want = {" + c.values +
            "} for i = 1, #want do if u[i] ~= want[i] then return false end end return u[#want + 1] == #s + 1 end)()";
        EXPECT_TRUE(test::Eval(lua, same).AsBool()) << c.format;
    }
    // The size is 4 + 2 + 1 = 7, as no alignment is requested. In ">B c0" the byte 3 becomes the
    // length of the string and is not returned itself, so the results are "abc" and position 5.
    // Format "s" has no fixed size, so struct.size must raise.
    test::ExpectLua(lua, R"(
        assert(struct.size(">I4 h b") == 7)
        local n, s, next = struct.unpack(">B c0", "\3abcdef")
        assert(n == "abc" and s == 5, tostring(n) .. " " .. tostring(s))
        assert(not pcall(struct.unpack, ">I4", "\1\2"))
        assert(not pcall(struct.pack, "q", 1))
        assert(not pcall(struct.size, "s"))
    )");
}

TEST_F(LuaLibrariesTest, PbEncodesAndDecodesWithALoadedDescriptorSet) {
    std::string descriptor = test::ReadFile(GAME_LUA_TEST_DESCRIPTOR);
    ASSERT_FALSE(descriptor.empty());
    // The descriptor is binary and may contain zero bytes, so it is pushed with an explicit
    // length. lua_setglobal then pops it, leaving the stack as it was.
    lua_pushlstring(lua.L(), descriptor.data(), descriptor.size());
    lua_setglobal(lua.L(), "descriptor");
    // The round trip also pins the lenient cases: unknownKey is ignored, the item without a count
    // decodes with 0, and an enum may be given as a number but decodes to its name. Empty bytes
    // are a valid message in which the fields checked have their defaults.
    test::ExpectLua(lua, R"(
        assert(pb.load(descriptor) == true)
        assert(pb.load(descriptor) == true) -- loading again is harmless
        local bytes = pb.encode("game.test.Bag", {
            owner = "ann", items = {{id = 1, count = 5}, {id = 2}}, flags = {a = 1, b = 2},
            colour = "BLUE", open = true, weight = 2.5, blob = "\0\1", codes = {3, 4}, unknownKey = 1})
        assert(type(bytes) == "string" and #bytes > 0)
        local bag = pb.decode("game.test.Bag", bytes)
        assert(bag.owner == "ann" and #bag.items == 2 and bag.items[1].count == 5 and bag.items[2].count == 0)
        assert(bag.flags.a == 1 and bag.flags.b == 2 and bag.colour == "BLUE" and bag.open == true)
        assert(bag.weight == 2.5 and bag.blob == "\0\1" and bag.codes[2] == 4)
        local empty = pb.decode("game.test.Bag", "")
        assert(empty.owner == "" and empty.open == false and #empty.items == 0 and empty.colour == "COLOUR_NONE")
        assert(pb.decode("game.test.Bag", pb.encode("game.test.Bag", {colour = 2})).colour == "BLUE")
    )");
    // Errors are Lua errors; only pb.load answers false (and logs why).
    test::ExpectLua(lua, R"(
        local function fails(text, f, ...)
            local ok, err = pcall(f, ...)
            assert(not ok and tostring(err):find(text, 1, true), tostring(err))
        end
        fails("type 'game.test.Nope' does not exists", pb.decode, "game.test.Nope", "")
        fails("string expected for field 'owner', got number", pb.encode, "game.test.Bag", {owner = 5})
        fails("can not encode unknown enum 'PINK' at field 'colour'", pb.encode, "game.test.Bag", {colour = "PINK"})
        fails("invalid bytes length", pb.decode, "game.test.Bag", "\10\255")
    )");
    LogCapture log;
    // The doubled backslash leaves \255 for Lua to interpret, so pb.load receives one byte of
    // value 255 rather than four characters.
    EXPECT_FALSE(test::Eval(lua, "pb.load('not a descriptor set \\255')").AsBool());
    EXPECT_TRUE(log.Contains(LogType::Error, "pb.load:"));
}

}  // namespace
