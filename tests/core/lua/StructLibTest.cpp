// The "struct" module (struct 1.4's interface) in the player's VM.
#include <gtest/gtest.h>

#include "tests/core/lua/PlayerVmFixture.h"

namespace {

using StructLibTest = test::PlayerVmTest;

// Checks in one self-checking Lua chunk how wide integers and long counted strings are packed,
// sized and read back, and which errors bad formats and short data raise.
TEST_F(StructLibTest, IntegersUpToSixteenBytesAndCountsOfAnySize) {
    // 258 is 0x0102, so "<I12" gives 02 01 and ten zero bytes. "!8 b i16" is 24 because ! caps the
    // alignment at 8: 1 byte, 7 of padding, 16 of value. c0 takes its length from the number read
    // before it: 4 bytes, then 3, so the next position is 8.
    Run(R"lua(
        local struct = require "struct"
        -- past 8 bytes a value is sign or zero filled, and read back from its low 8 bytes
        eq(hex(struct.pack(">i16", -2)), "fffffffffffffffffffffffffffffffe")
        eq(hex(struct.pack("<I12", 258)), "020100000000000000000000")
        eq(struct.unpack(">i16", struct.pack(">i16", -2)), -2)
        eq(struct.unpack("<I10", struct.pack("<I10", 2^40)), 2^40)
        eq(struct.unpack("<i3", "\255\255\255"), -1)
        eq(struct.size(">i16 I9"), 25)
        eq(struct.size("!8 b i16"), 24)
        eq(struct.size("c1000000"), 1000000)
        eq(#struct.pack("c100000", string.rep("a", 100000)), 100000)
        local s = string.rep("x", 70000)
        eq(select(2, struct.unpack("c70000", s .. "tail")), 70001)
        eq({struct.unpack("<I4 c0", struct.pack("<I4", 3) .. "abcd")}, {"abc", 8})
        fails("integral size 17 is larger than limit of 16", struct.pack, "i17", 1)
        fails("integral size overflow", struct.size, "c99999999999")
        fails("invalid format option 'q'", struct.pack, "q", 1)
        fails("alignment 3 is not a power of 2", struct.size, "!3 i4")
        fails("data string too short", struct.unpack, ">I16", "\1\2")
        fails("string too short", struct.pack, "c5", "abc")
    )lua");
}

}  // namespace
