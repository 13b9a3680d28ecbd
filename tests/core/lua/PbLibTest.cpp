// The "pb" module (lua-protobuf's interface) in the player's VM, against
// descriptor sets protoc built from tests/engine/lua/pb/*.proto.
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/core/lua/PlayerVmFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs Lua chunks that encode, decode and query messages and compare the results with exact tables
// or bytes. SetUp puts the modules, two descriptor sets and a directory into Lua globals that the
// chunks share. A mismatch raises a Lua error, which ends the chunk, and Run reports it as a
// failure. Options, hooks and the loaded schema carry over from line to line, so the order within
// a chunk matters.
class PbLibTest : public test::PlayerVmTest {
protected:
    void SetUp() override {
        // Has to come first: the base makes the VM that SetGlobal and Run use, and defines eq and
        // fails.
        PlayerVmTest::SetUp();
        SetGlobal("schema", test::ReadFile(GAME_PB_TEST_DESCRIPTOR));
        SetGlobal("reload", test::ReadFile(GAME_PB_RELOAD_DESCRIPTOR));
        SetGlobal("schemaPath", GAME_PB_TEST_DESCRIPTOR);
        SetGlobal("dir", dir.Path().string());
        // The modules are assigned without local so that later chunks see them. Comparing size
        // with #schema proves the set was read to its last byte. Run uses EXPECT, so after a
        // failed load the test body still runs.
        Run(R"lua(
            pb = require "pb"
            buffer = require "pb.buffer"
            slice = require "pb.slice"
            conv = require "pb.conv"
            pbio = require "pb.io"
            unsafe = require "pb.unsafe"
            local ok, size = pb.load(schema)
            assert(ok and size == #schema, "the test schema loads")
        )lua");
    }
    // Built with the fixture object, before SetUp runs, so its path is ready when the dir global
    // is set.
    test::TempDir dir;
};

TEST_F(PbLibTest, EveryScalarTypeRoundTrips) {
    // The # strings carry 64-bit values digit by digit, because a double is exact for whole
    // numbers only up to 2^53; 2^40 and -12345678901234 stay below that. The last check sets two
    // fields but lists sixteen, since eq compares both ways and absent proto3 scalars come back as
    // their zero.
    Run(R"lua(
        pb.option "int64_as_string"
        local values = {
            d = 0.125, f = 0.5, i32 = -2147483648, i64 = "#-9223372036854775808", u32 = 4294967295,
            u64 = "#18446744073709551615", s32 = -1234, s64 = "#-4321000000000", fx32 = 4294967295,
            fx64 = "#18446744073709551615", sfx32 = -123, sfx64 = "#-9223372036854775807", b = true,
            s = "text", by = "\0\1\255", colour = "BLUE" }
        eq(pb.decode("pbtest.Scalars", pb.encode("pbtest.Scalars", values)), values)
        -- 64-bit values that fit 32 bits stay numbers
        eq(pb.decode("pbtest.Scalars", pb.encode("pbtest.Scalars", {i64 = "#-7", u64 = 7})).i64, -7)
        pb.option "int64_as_hexstring"
        eq(pb.decode("pbtest.Scalars", pb.encode("pbtest.Scalars", {u64 = "#0x1234567890ABCDEF"})).u64,
           "#0x1234567890ABCDEF")
        pb.option "int64_as_number"
        eq(pb.decode("pbtest.Scalars", pb.encode("pbtest.Scalars", {i64 = -12345678901234, u64 = 2^40})),
           {d = 0, f = 0, i32 = 0, i64 = -12345678901234, u32 = 0, u64 = 2^40, s32 = 0, s64 = 0, fx32 = 0,
            fx64 = 0, sfx32 = 0, sfx64 = 0, b = false, s = "", by = "", colour = "NONE"})
    )lua");
}

TEST_F(PbLibTest, IntegersWrapAndLenientInputsAreTaken) {
    // Integers keep their low 32 bits: 2^32 + 5 becomes 5, and 2^31 becomes -2147483648 in i32. b
    // = 0 must read as false although 0 counts as true in Lua. 0.1 has no exact 32-bit float and
    // comes back about 1.5e-9 off, hence the tolerance. enum_as_value stays on until enum_as_name
    // replaces it.
    Run(R"lua(
        local function back(t) return pb.decode("pbtest.Scalars", pb.encode("pbtest.Scalars", t)) end
        eq(back({i32 = 2^32 + 5}).i32, 5)
        eq(back({u32 = -1}).u32, 4294967295)
        eq(back({i32 = 2^31}).i32, -2147483648)
        eq(back({s32 = "12"}).s32, 12)
        eq(back({i32 = "#-7"}).i32, -7)
        eq(back({fx32 = "#0xFF"}).fx32, 255)
        eq(back({b = 1}).b, true)
        eq(back({b = 0}).b, false)
        eq(back({colour = 1}).colour, "RED")
        eq(back({colour = "2"}).colour, "BLUE")
        eq(back({colour = 7}).colour, 7)   -- a number the enum does not name stays a number
        assert(math.abs(back({f = 0.1}).f - 0.1) < 1e-7)
        eq(back({unknownKey = 1, s = "x"}).s, "x")
        pb.option "enum_as_value"
        eq(back({colour = "BLUE"}).colour, 2)
        pb.option "enum_as_name"
        eq(pb.enum("pbtest.Colour", "RED"), 1)
        eq(pb.enum("pbtest.Colour", 2), "BLUE")
        eq(pb.enum("pbtest.Colour", "PINK"), nil)
    )lua");
}

// The options decide what an absent field turns into. In the first check number is missing
// although the schema gives it 777; use_default_values fills it in. use_default_metatable leaves
// it out of the table and lets the metatable answer, so m.number is 777 while rawget gives nil.
TEST_F(PbLibTest, LabelsAndTheDefaultOptions) {
    // An option stays in force until its counterpart is set, so moving a line changes what the
    // checks below it mean. In 18 00 the first byte is the tag of field 3 with wire type 0 (3 * 8
    // + 0 = 24). A table given to pb.defaults replaces the schema's until nil brings that back.
    Run(R"lua(
        -- proto2: absent fields are nil; required and extension fields travel like the others
        local bytes = pb.encode("pbtest2.Defaults", {must = 3, note = "hi"})
        eq(pb.decode("pbtest2.Defaults", bytes), {must = 3, note = "hi"})
        -- proto3 (auto): absent scalars decode as their zero, messages stay nil
        eq(pb.decode("pbtest.Node", ""), {name = "", children = {}})
        pb.option "no_default_values"
        eq(pb.decode("pbtest.Scalars", ""), {})
        pb.option "decode_default_array"
        eq(pb.decode("pbtest.Repeats", ""),
           {packed_ints = {}, plain_ints = {}, names = {}, items = {}, colours = {}, ds = {}})
        pb.option "no_decode_default_array"
        pb.option "use_default_values"
        eq(pb.decode("pbtest2.Defaults", ""),
           {number = 777, text = "foo", flag = true, kind = "KIND_B", ratio = 0.125, packed = {}, unpacked = {}})
        pb.option "use_default_metatable"
        local m = pb.decode("pbtest2.Defaults", "")
        eq(getmetatable(m), pb.defaults("pbtest2.Defaults"))
        eq(m.number, 777)
        eq(rawget(m, "number"), nil)
        pb.option "auto_default_values"
        -- decode_default_message: absent messages decode as their defaults (a self-reference stops)
        pb.option "decode_default_message"
        local h = pb.decode("pbtest.Holder", "")
        eq(h.item.colour, "NONE")
        eq(h.node, {name = "", children = {}})
        pb.option "no_decode_default_message"
        eq(pb.decode("pbtest.Holder", ""), {})
        -- proto3 defaults are left out unless encode_default_values
        eq(pb.encode("pbtest.Scalars", {i32 = 0, s = ""}), "")
        pb.option "encode_default_values"
        eq(pb.tohex(pb.encode("pbtest.Scalars", {i32 = 0})), "18 00")
        pb.option "no_encode_default_values"
        -- pb.defaults: the table, replaced, cleared
        eq(pb.defaults("pbtest2.Defaults").text, "foo")
        local mine = {text = "mine"}
        pb.defaults("pbtest2.Defaults", mine)
        eq(pb.defaults("pbtest2.Defaults"), mine)
        pb.defaults("pbtest2.Defaults", nil)
        eq(pb.defaults("pbtest2.Defaults").text, "foo")
        fails("type not found", pb.defaults, "nope.Nope")
        -- "*array" and "*map": the metatables of decoded lists and maps
        local list, map = {}, {}
        pb.defaults("*array", list)
        pb.defaults("*map", map)
        local m = pb.decode("pbtest.Maps", pb.encode("pbtest.Maps", {counts = {a = 1}}))
        local r = pb.decode("pbtest.Repeats", pb.encode("pbtest.Repeats", {names = {"x"}}))
        assert(getmetatable(m.counts) == map and getmetatable(r.names) == list)
        pb.defaults("*array", nil)
        pb.defaults("*map", nil)
        assert(getmetatable(pb.decode("pbtest.Repeats", "").names) == nil)
        -- every option name is known; a wrong one is an error
        for _, o in ipairs({"enum_as_name", "int64_as_number", "auto_default_values", "disable_hooks",
                            "disable_enchooks", "no_encode_default_values", "no_decode_default_array",
                            "encode_order", "no_encode_order", "no_decode_default_message"}) do
            pb.option(o)
        end
        fails("invalid option", pb.option, "no_such_option")
    )lua");
}

// A tag is field number * 8 + wire type. Packed, 0A 03 01 02 03 is field 1 with a length of three
// bytes and then the values; unpacked, 10 01 10 02 repeats the tag of field 2 before each element.
// Decoding goes by the wire type found, so either list field reads both forms.
TEST_F(PbLibTest, RepeatedPackedMapAndOneofFields) {
    // Without no_default_values, absent fields would come back as zeros or empty lists and eq
    // would fail. The map bytes 10 3 10 1 a are a three-byte entry with a one-letter key and no
    // value. In Choice a zero is still written, because these fields record that they were set.
    Run(R"lua(
        eq(pb.tohex(pb.encode("pbtest.Repeats", {packed_ints = {1, 2, 3}})), "0A 03 01 02 03")
        eq(pb.tohex(pb.encode("pbtest.Repeats", {plain_ints = {1, 2}})), "10 01 10 02")
        eq(pb.tohex(pb.encode("pbtest2.Defaults", {must = 1, packed = {1, 2}, unpacked = {3}})), "38 01 42 02 01 02 48 03")
        -- a packed field reads unpacked values and the other way round
        eq(pb.decode("pbtest.Repeats", pb.fromhex("08 01 08 02")).packed_ints, {1, 2})
        eq(pb.decode("pbtest.Repeats", pb.fromhex("12 02 05 06")).plain_ints, {5, 6})
        pb.option "no_default_values"
        local r = {names = {"a", "", "c"}, items = {{i32 = 1}, {s = "x"}}, colours = {"RED", 2, 9}, ds = {1.5, -2}}
        eq(pb.decode("pbtest.Repeats", pb.encode("pbtest.Repeats", r)),
           {names = {"a", "", "c"}, items = {{i32 = 1}, {s = "x"}}, colours = {"RED", "BLUE", 9}, ds = {1.5, -2}})
        local m = {counts = {a = 1, b = 2}, names = {[1] = "one", [-2] = "minus"}, items = {k = {s = "v"}},
                   flags = {[true] = "RED", [false] = "BLUE"}}
        eq(pb.decode("pbtest.Maps", pb.encode("pbtest.Maps", m)), m)
        -- a map entry without its value gets the value's default
        eq(pb.decode("pbtest.Maps", "\10\3\10\1a"), {counts = {a = 0}})
        fails("string expected for field 'key', got number", pb.encode, "pbtest.Maps", {counts = {[1] = 1}})
        -- oneof: the member set also names itself under the oneof's name
        eq(pb.decode("pbtest.Choice", pb.encode("pbtest.Choice", {number = 0})), {number = 0, pick = "number"})
        eq(pb.decode("pbtest.Choice", pb.encode("pbtest.Choice", {item = {s = "x"}})), {item = {s = "x"}, pick = "item"})
        eq(pb.decode("pbtest.Choice", pb.encode("pbtest.Choice", {maybe = 0})), {maybe = 0})
        -- nested messages
        local n = {name = "a", child = {name = "b", child = {name = "c"}}, children = {{name = "d"}, {name = "e"}}}
        eq(pb.decode("pbtest.Node", pb.encode("pbtest.Node", n)), n)
        pb.option "auto_default_values"
    )lua");
}

// A table that holds itself, or bytes nested past the bound, give a Lua error.
TEST_F(PbLibTest, NestingPastTheBoundIsALuaError) {
    // The two tables reach themselves by different routes, the single field child and the list
    // children, so both encode paths must stop. For decode, 18 is the tag of field 2 with a length
    // (2 * 8 + 2), and each pass wraps the earlier bytes once more, up to 150 levels.
    Run(R"lua(
        local t = {name = "loop"}
        t.child = t
        fails("nests too deep", pb.encode, "pbtest.Node", t)
        local list = {}
        list.children = {list}
        fails("nests too deep", pb.encode, "pbtest.Node", list)
        local bytes = ""
        for _ = 1, 150 do bytes = buffer.pack("vs", 18, bytes) end
        fails("nests too deep", pb.decode, "pbtest.Node", bytes)
        -- the VM goes on
        eq(pb.decode("pbtest.Node", pb.encode("pbtest.Node", {name = "fine"})).name, "fine")
    )lua");
}

// Messages are matched as plain text, so rewording one breaks this test. Offsets count from 1: tag
// 112 is field 14 (s) as a varint, and the mismatch is reported at 2, just past the tag. In 114 10
// the missing data would start at 3, past the length.
TEST_F(PbLibTest, BadInputRaisesErrorsNamingTheProblem) {
    // 24 255 is a varint whose last byte still has its continuation bit set. 77 is field 9 as
    // fixed32, with one byte where four are needed, which is an error for a known field. The same
    // cut in field 14 of Defaults, tag 117, just ends the decode with must = 4 kept.
    Run(R"lua(
        fails("type 'nope.Nope' does not exists", pb.encode, "nope.Nope", {})
        fails("type 'nope.Nope' does not exists", pb.decode, "nope.Nope", "")
        fails("string expected for field 's', got boolean", pb.encode, "pbtest.Scalars", {s = true})
        fails("number expected for field 'i32', got table", pb.encode, "pbtest.Scalars", {i32 = {}})
        fails("integer format error for field 'i32': 'abc'", pb.encode, "pbtest.Scalars", {i32 = "abc"})
        fails("can not encode unknown enum 'PINK' at field 'colour'", pb.encode, "pbtest.Scalars", {colour = "PINK"})
        fails("number/string expected at field 'colour', got boolean", pb.encode, "pbtest.Scalars", {colour = true})
        fails("table expected at field 'names', got string", pb.encode, "pbtest.Repeats", {names = "x"})
        fails("type mismatch for field 's' at offset 2, bytes expected for type string, got varint",
              pb.decode, "pbtest.Scalars", "\112\1")
        fails("invalid varint value at offset 2", pb.decode, "pbtest.Scalars", "\24\255")
        fails("unfinished bytes (len 10 at offset 3)", pb.decode, "pbtest.Scalars", "\114\10")
        fails("invalid bytes length: 0 (at offset 2)", pb.decode, "pbtest.Scalars", "\114\255")
        fails("invalid fixed32 value at offset 2", pb.decode, "pbtest.Scalars", "\77\1")
        -- unknown fields are skipped, a cut one ends the message quietly
        eq(pb.decode("pbtest2.Defaults", "\240\255\255\255\255\1\1\56\4"), {must = 4})
        eq(pb.decode("pbtest2.Defaults", "\56\4\117\1"), {must = 4})
    )lua");
    // Opened outside Run, whose own capture is gone by the time the message is checked.
    engine::LogCapture log;
    // s(n) is the tag of a length-delimited field and v(n) of a varint; parentheses in a format
    // put the length before what they enclose. The nesting is file (1), message (4), then name (1)
    // and field (2). The refused field has number and label but no name; the accepted one adds
    // type 5, int32, and options (8) with packed (2) set.
    Run(R"lua(
        local ok, size = pb.load("\255\255 not a descriptor set")
        eq(ok, false) eq(size, 0)
        -- a field without a name does not build
        local function s(n) return n * 8 + 2 end
        local function v(n) return n * 8 end
        local bad = buffer.pack("v(v(vsv(vvvv)))", s(1), s(4), s(1), "load_test", s(2), v(3), 1, v(4), 1)
        eq((pb.load(bad)), false)
        assert(pb.type("pbtest.Scalars"), "a refused load leaves the schema as it was")
        -- [packed=true] where it means nothing (as protoc.lua writes it) is dropped, not refused
        local set = buffer.pack("v(v(vsv(vsvvvvvvv(vv))))", s(1), s(4), s(1), "Packed", s(2), s(1), "one",
                                v(3), 1, v(4), 1, v(5), 5, s(8), v(2), 1)
        assert(pb.load(set))
        eq(pb.decode("Packed", pb.encode("Packed", {one = 5})), {one = 5})
    )lua");
    // pb.load answers a refusal with false and 0 and raises nothing, so the reason shows up in the
    // log alone.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "pb.load: not a serialized FileDescriptorSet"));
}

// Braces collect the full list of results, so eq notices extra ones too. pb.field gives name,
// number, type, default and label, followed for a oneof member by the oneof's name and index.
TEST_F(PbLibTest, TypeInformation) {
    // The iterator from pb.types is also called by hand with an unknown name and must end with nil
    // instead of raising. Field numbers are compared as a list, so pb.fields has to yield them in
    // ascending order; enum values are keyed by name, so their order is free.
    Run(R"lua(
        eq({pb.type("pbtest.Scalars")}, {".pbtest.Scalars", "Scalars", "message"})
        eq({pb.type(".pbtest.Colour")}, {".pbtest.Colour", "Colour", "enum"})
        eq({pb.type("pbtest.Maps.CountsEntry")}, {".pbtest.Maps.CountsEntry", "CountsEntry", "map"})
        eq(pb.type("pbtest.Nope"), nil)
        local kinds, count = {}, 0
        for name, _, kind in pb.types() do kinds[name] = kind count = count + 1 end
        eq(kinds[".pbtest2.Kind"], "enum")
        eq(kinds[".pbtest.Node"], "message")
        eq(pb.types()(nil, "not.There"), nil)
        eq({pb.field("pbtest2.Defaults", "number")}, {"number", 2, "int32", 777, "optional"})
        eq({pb.field("pbtest2.Defaults", 8)}, {"packed", 8, "int32", nil, "packed"})
        eq({pb.field("pbtest2.Defaults", "note")}, {"note", 100, "string", nil, "optional"})
        eq({pb.field("pbtest.Repeats", "items")}, {"items", 4, ".pbtest.Scalars", nil, "repeated"})
        eq({pb.field("pbtest.Choice", "number")}, {"number", 2, "int32", nil, "optional", "pick", 1})
        eq(pb.field("pbtest.Scalars", "nope"), nil)
        local numbers = {}
        for _, number in pb.fields("pbtest.Scalars") do numbers[#numbers + 1] = number end
        eq(numbers, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        local values = {}
        for name, number in pb.fields("pbtest.Colour") do values[name] = number end
        eq(values, {NONE = 0, RED = 1, BLUE = 2})
        eq(pb.typefmt("int32"), "i")
        eq(pb.typefmt("J"), "sint64")
        eq(pb.typefmt("string"), "t")
        eq(pb.typefmt(".pbtest.Node"), "message")
        eq(pb.typefmt("whatever"), "!")
        eq(pb.tohex("\1\171"), "01 AB")
        eq(pb.result(buffer("abc"), 2), "bc")
        eq(pb.fromhex("01 23 456789ABCDEF"), "\1\35\69\103\137\171\205\239")
    )lua");
}

// A decode hook on a message gets its table with the fields filled in, so t.s can be read.
// Returning nothing keeps that table with its changes, while the enum hook's return value takes
// the value's place.
TEST_F(PbLibTest, DecodeAndEncodeHooks) {
    // Passing nil removes a hook. The encode hook turns the string x into a table and returns
    // nothing for the other child, which is then encoded as it was. The raising hook is removed
    // after its check so that later decodes of Node work.
    Run(R"lua(
        pb.option "enable_hooks"
        local seen = {}
        eq(pb.hook("pbtest.Scalars", function(t) seen[#seen + 1] = t.s t.hooked = true end), nil)
        pb.hook("pbtest.Colour", function(v) return "colour:" .. v end)
        local r = pb.decode("pbtest.Repeats", pb.encode("pbtest.Repeats", {items = {{s = "a"}, {s = "b"}}, colours = {"RED"}}))
        eq(seen, {"a", "b"})
        assert(r.items[1].hooked)
        eq(r.colours, {"colour:RED"})
        assert(pb.hook("pbtest.Scalars", nil))
        pb.hook("pbtest.Colour", nil)
        pb.option "disable_hooks"
        fails("type not found", pb.hook, "nope.Nope", print)
        fails("function expected, got boolean", pb.hook, "pbtest.Node", true)
        pb.option "enable_enchooks"
        pb.encode_hook("pbtest.Node", function(v) if type(v) == "string" then return {name = v} end end)
        local n = pb.decode("pbtest.Node", pb.encode("pbtest.Node", {children = {"x", {name = "y"}}}))
        eq(n.children[1].name, "x")
        eq(n.children[2].name, "y")
        pb.encode_hook("pbtest.Node", nil)
        pb.option "disable_enchooks"
        -- a hook that fails is a Lua error of the call
        pb.option "enable_hooks"
        pb.hook("pbtest.Node", function() error("boom") end)
        fails("boom", pb.decode, "pbtest.Node", "")
        pb.hook("pbtest.Node", nil)
        pb.option "disable_hooks"
    )lua");
}

TEST_F(PbLibTest, SchemaReloadsClearsAndStates) {
    // Loading replaces a type as a whole: after reload Repeats has tags but no names. pb.state
    // makes the given state active, or a fresh one for nil, and returns the one that was active.
    // So old holds the schema from loadfile and mine the reloaded one, and whether Node has depth
    // tells them apart.
    Run(R"lua(
        -- a later load redefines the types it defines again; the others stay
        assert(pb.load(reload))
        eq(pb.decode("pbtest.Node", pb.encode("pbtest.Node", {name = "a", depth = 3})), {name = "a", depth = 3, children = {}})
        assert(pb.type("pbtest.Scalars"))
        eq(pb.decode("pbtest.Repeats", pb.encode("pbtest.Repeats", {tags = {"x"}})).tags, {"x"})
        eq(pb.field("pbtest.Repeats", "names"), nil)
        assert(pb.type("pbtest2.Defaults"))
        -- loading the first set again brings it all back
        assert(pb.load(schema))
        assert(pb.type("pbtest.Scalars"))
        eq(pb.field("pbtest.Node", "depth"), nil)
        assert(pb.field("pbtest.Repeats", "names"))
        -- clear a field, a oneof's member, a type, everything
        pb.clear("pbtest.Choice", "maybe")
        eq(pb.field("pbtest.Choice", "maybe"), nil)
        pb.clear("pbtest.Choice", "number")
        eq({pb.field("pbtest.Choice", "item")}, {"item", 3, ".pbtest.Scalars", nil, "optional", "pick", 1})
        pb.clear("pbtest.Node")
        eq(pb.type("pbtest.Node"), nil)
        -- a field whose type is gone is skipped
        eq(pb.decode("pbtest.Holder", pb.encode("pbtest.Holder", {node = {name = "x"}, item = {i32 = 1}})).node, nil)
        pb.clear()
        eq(pb.type("pbtest2.Defaults"), nil)
        assert(pb.loadfile(schemaPath))
        assert(pb.type("pbtest.Node"))
        -- states: a fresh one is empty; switching back finds the old types
        local old = pb.state(nil)
        eq(pb.type("pbtest.Node"), nil)
        assert(pb.load(reload))
        local mine = pb.state(old)
        assert(pb.type("pbtest.Scalars"))
        eq(pb.field("pbtest.Node", "depth"), nil)
        pb.state(mine)
        assert(pb.field("pbtest.Node", "depth"))
        old:setdefault()
        assert(pb.type("pbtest.Scalars"))
        assert(tostring(pb.state()):find("pb.State", 1, true))
    )lua");
}

TEST_F(PbLibTest, PackAndUnpackByFieldOrder) {
    // Values go to fields by position, so the nil leaves the second field out and keeps t in third
    // place. With a buffer in front of the values, pb.pack writes into it and returns that same
    // buffer.
    Run(R"lua(
        local bytes = pb.pack("pbtest2.Defaults", 1, nil, "t")
        eq(pb.decode("pbtest2.Defaults", bytes), {plain = 1, text = "t"})
        eq({pb.unpack("pbtest2.Defaults", bytes)}, {1, nil, "t"})
        local b = buffer.new()
        eq(pb.pack("pbtest2.Defaults", b, 2), b)
        eq(pb.decode("pbtest2.Defaults", b).plain, 2)
    )lua");
}

// Fixed-width values are little-endian: 0.125 as a float is 3E000000 in hex, written 00 00 00 3E.
// The letter i extends -1 to 64 bits and needs ten varint bytes; j maps it by zigzag to 1 and
// needs one.
TEST_F(PbLibTest, BufferPacksWireValues) {
    // After delete the buffer is empty, so start is 0; the encode adds 18 01, and # puts their
    // length in front, giving 02 18 01. 1e300 is beyond the float range and becomes infinity,
    // 7F800000. Converting NaN to an integer is undefined in C++, so a NaN position has to be
    // caught before the conversion.
    Run(R"lua(
        eq(buffer.pack("vvv", 1, 2, 3), "\1\2\3")
        eq(buffer.tohex(buffer.pack("d", 4294967295)), "FF FF FF FF")
        eq(buffer.tohex(buffer.pack("q", "#9223372036854775807")), "FF FF FF FF FF FF FF 7F")
        eq(buffer.pack("s", "foo"), "\3foo")
        eq(buffer.pack("cc", "foo", "bar"), "foobar")
        eq(buffer.tohex(buffer.pack("fF", 0.125, 0.125)), "00 00 00 3E 00 00 00 00 00 00 C0 3F")
        local b = buffer.new()
        eq(b:pack("i", -1):tohex(), "FF FF FF FF FF FF FF FF FF 01")
        eq(b:reset():pack("j", -1):tohex(), "01")
        eq(b:reset():pack("(vvv)", 1, 2, 3):tohex(), "03 01 02 03")
        eq(#b, 4)
        eq(b:result(2, 3), "\1\2")
        eq(b:tohex(-2), "02 03")
        b = buffer("foo", "bar")
        eq(b:result(), "foobar")
        assert(tostring(b):find("pb.Buffer", 1, true))
        b:delete()
        eq(#b, 0)
        -- '#' turns what an encode appended into one length-prefixed value
        local start = #b
        eq(pb.encode("pbtest.Scalars", {i32 = 1}, b), b)
        b:pack("#", start)
        eq(b:tohex(), "02 18 01")
        eq(pb.decode("pbtest.Scalars", buffer.new():pack("vv", 24, 7)).i32, 7)
        fails("unmatch '(' in format", buffer.pack, "(")
        fails("unexpected ')' in format", buffer.pack, ")")
        fails("invalid formater: '!'", buffer.pack, "!")
        fails("encode bytes fail", function() buffer.new():pack("#", 10) end)
        fails("number expected for type 'float', got boolean", buffer.pack, "f", true)
        -- out of range and NaN arguments stay defined
        eq(buffer.tohex(buffer.pack("f", 1e300)), "00 00 80 7F")
        eq(buffer("abc"):result(0 / 0), "")
        fails("invalid sub string", slice.unpack, "abc", "c", 0 / 0)
        eq(slice("abc"):level(0 / 0), nil)
    )lua");
}

// A slice keeps a stack of levels with a cursor, a first and a last position, counted from 1. For
// 3 1 2 3, enter reads the length and opens level 2 over bytes 2 to 4, while the cursor of level 1
// moves on to 5, past the block.
TEST_F(PbLibTest, SliceReadsWireValues) {
    // In a format, + moves the cursor by its argument and * sets it: from 5, -4 leads back to 1. @
    // gives the position, 3 after the two-byte varint 255 1 (127 + 128 = 255). In the loop,
    // dividing the tag by 8 and rounding down drops the wire type and leaves the field number for
    // pb.field.
    Run(R"lua(
        local s = slice.new("\3\1\2\3")
        eq(#s, 4)
        eq(s:level(), 1)
        eq({s:level(-1)}, {1, 1, 4})
        eq(s:enter(), s)
        eq(s:level(), 2)
        eq({s:level(-1)}, {2, 2, 4})
        eq({s:level(1)}, {5, 1, 4})
        eq({s:unpack("vvv")}, {1, 2, 3})
        eq(s:unpack("v"), nil)
        eq(select(2, s:leave()), 1)
        eq(s:unpack("+s", -4), "\1\2\3")
        eq(slice("\1\2\3"):result(-2), "\2\3")
        eq({slice.unpack("\255\1", "v@")}, {255, 3})
        eq({slice.unpack("\1", "v*v", 1)}, {1, 1})
        eq({slice.unpack("foobar", "cc", 3, 3)}, {"foo", "bar"})
        eq(slice.unpack("\255\255\255\255", "d"), 4294967295)
        fails("invalid varint value at offset 1", slice.unpack, "\255\255\255", "v")
        fails("invalid bytes value at offset 1", slice.unpack, "\3\1\2", "s")
        fails("invalid fixed64 value at offset 1", slice.unpack, "\1\2\3", "q")
        fails("invalid sub string at offset 1", slice.unpack, "\3\1\2", "c", 5)
        fails("level (3) exceed max level 2", function() local t = slice.new("\1\2\3") t:enter() t:leave(3) end)
        fails("bytes wireformat expected at offset 1", function() slice("\1"):enter() end)
        fails("string/buffer/slice expected, got boolean", slice.unpack, true, "v")
        -- a message read field by field with the formats pb.typefmt gives
        local bytes = pb.encode("pbtest2.Defaults", {must = 5, text = "hi"})
        local r, seen = slice.new(bytes), {}
        while #r > 0 do
            local tag = r:unpack("v")
            local name, _, type = pb.field("pbtest2.Defaults", math.floor(tag / 8))
            seen[name] = r:unpack(pb.typefmt(type))
        end
        eq(seen, {must = 5, text = "hi"})
        eq(pb.decode("pbtest2.Defaults", slice.new(bytes)).must, 5)
    )lua");
}

// encode_int32 keeps the low 32 bits, so 0x12300000123 becomes 0x123. Zigzag maps -123 to 2 * 123
// - 1 = 245, and 246 back to 123.
TEST_F(PbLibTest, ConvIoAndUnsafe) {
    // touserdata gives a pointer and a length for a string, and the local bytes keeps that string
    // alive while p is in use. A length of n + 1 is refused because it runs past the string. A
    // pointer taken from io.stdin is refused even with length 0.
    Run(R"lua(
        eq(conv.encode_uint32(-1), 4294967295)
        eq(conv.decode_int32(4294967295), -1)
        eq(conv.encode_int32(0x12300000123), 0x123)
        eq(conv.encode_sint32(-1), 1)
        eq(conv.decode_sint32(246), 123)
        eq(conv.decode_sint32(0xFFFFFFFF), -0x80000000)
        eq(conv.encode_sint64(-123), 245)
        eq(conv.decode_float(conv.encode_float(123.125)), 123.125)
        eq(conv.decode_double(conv.encode_double(-0.5)), -0.5)
        pb.option "int64_as_string"
        eq(conv.decode_sint64(conv.encode_sint64("#1311768467294899695")), "#1311768467294899695")
        pb.option "int64_as_number"
        fails("number/string expected, got boolean", conv.encode_sint64, true)
        fails("integer format error: '@xyz'", conv.encode_sint64, "@xyz")

        local path = dir .. "/blob.bin"
        assert(pbio.dump(path, "a\0", "b"))
        eq(pbio.read(path), "a\0b")
        local none, err = pbio.read(dir .. "/missing")
        eq(none, nil)
        assert(err:find("missing", 1, true))
        eq((pb.loadfile(dir .. "/missing.pb")), nil)

        local bytes = pb.encode("pbtest2.Defaults", {must = 9})
        local p, n = unsafe.touserdata(bytes)
        eq(type(p), "userdata")
        eq(n, #bytes)
        eq(unsafe.decode("pbtest2.Defaults", p, n).must, 9)
        eq(pb.decode("pbtest2.Defaults", unsafe.slice(p, n)).must, 9)
        eq((unsafe.load(unsafe.touserdata(schema))), true)
        fails("userdata expected, got boolean", unsafe.decode, "pbtest2.Defaults", true, 1)
        fails("past the", unsafe.decode, "pbtest2.Defaults", p, n + 1)
        fails("did not give", unsafe.slice, unsafe.touserdata(io.stdin), 0)
        eq(unsafe.use("global"), true)
        eq(unsafe.use("local"), true)
    )lua");
}

}  // namespace
