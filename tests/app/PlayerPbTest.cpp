/*
 * Runs the player as a child process on a generated Lua script and judges it by its exit code and
 * printed text. The test writes the script into a temporary folder with the descriptor set's path
 * spliced in, and RunPlayer returns the merged output. The script does the comparing itself and
 * prints totals, so the checks here only search for those lines.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// A development script run by `game --lua DIR` loads the descriptor set protoc
// built, round-trips a message of each kind, and gets a Lua error for a table
// that holds itself.
TEST(PlayerPbTest, AScriptRoundTripsEachKindOfMessageFromAProtocDescriptorSet) {
    test::TempDir dir;
    // The path goes inside a Lua long bracket, so quotes or backslashes in it need no escaping.
    // SCHEMA is set when the file loads, before Main reads it.
    dir.Write("lua/Main.lua", std::string("SCHEMA = [==[") + GAME_PB_TEST_DESCRIPTOR + "]==]\n" + R"(
local function same(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then return a == b end
    for k, v in pairs(a) do if not same(v, b[k]) then return false end end
    for k in pairs(b) do if a[k] == nil then return false end end
    return true
end

function Main()
    local pb = require "pb"
    local pbio = require "pb.io"
    assert(pb.load(assert(pbio.read(SCHEMA))))
    local cases = {
        {"pbtest.Scalars", {d = 0.25, f = 1.5, i32 = -5, i64 = -6, u32 = 7, u64 = 8, s32 = -9, s64 = -10, fx32 = 11,
                            fx64 = 12, sfx32 = -13, sfx64 = -14, b = true, s = "s", by = "\0b", colour = "RED"}},
        {"pbtest.Repeats", {packed_ints = {1, 2}, plain_ints = {3}, names = {"a"}, items = {{i32 = 1}},
                            colours = {"BLUE", 1}, ds = {0.5}}},
        {"pbtest.Maps", {counts = {a = 1}, names = {[2] = "two"}, items = {k = {s = "v"}}, flags = {[true] = "RED"}}},
        {"pbtest.Choice", {name = "n", pick = "name"}},
        {"pbtest.Node", {name = "root", child = {name = "leaf"}, children = {{name = "c"}}}},
        {"pbtest2.Defaults", {must = 1, plain = 2, text = "t", packed = {1}, unpacked = {2}, note = "x"}},
    }
    pb.option "no_default_values"
    local passed = 0
    for _, c in ipairs(cases) do
        local back = pb.decode(c[1], pb.encode(c[1], c[2]))
        if c[1] == "pbtest.Repeats" then c[2].colours[2] = "RED" end
        if same(back, c[2]) then passed = passed + 1 else print("pb round trip differs: " .. c[1]) end
    end
    print("pb round trips: " .. passed .. " of " .. #cases)
    local loop = {name = "loop"}
    loop.child = loop
    local ok, err = pcall(pb.encode, "pbtest.Node", loop)
    print("pb self-reference: " .. tostring(ok) .. " " .. tostring(err))
end
)");
    const test::PlayerRun run =
        test::RunPlayer("--content '" + test::ContentDir().string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 5 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A case counts only if the decoded table equals the input in both directions. An enum value
    // sent as the number 1 comes back as "RED", so the script changes its expected table before
    // comparing.
    EXPECT_NE(run.output.find("pb round trips: 6 of 6"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("pb self-reference: false"), std::string::npos) << run.output;
    // The false above shows only that encoding failed; this text shows that the nesting limit
    // stopped it.
    EXPECT_NE(run.output.find("nests too deep"), std::string::npos) << run.output;
}

}  // namespace
