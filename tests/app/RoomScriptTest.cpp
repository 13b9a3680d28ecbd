/*
 * Runs the player on a private copy of the shipped content with the room fixture script, then
 * searches its output. The script prints its findings as one summary line, which must match in
 * full.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A development script run by `game --lua DIR` dresses the sample avatar
// with the sample skirt through the player's own registrations.
TEST(RoomScriptTest, ADevelopmentScriptDressesTheSampleAvatar) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    // The bundles go under the content copy, where this run looks for them. Without an overwrite
    // option, fs::copy throws if a file is already there.
    fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
    dir.Write("lua/Main.lua", test::ReadFile(test::FixturesDir() / "rooms" / "Main.lua"));

    const test::PlayerRun run =
        test::RunPlayer("--content '" + content.string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 45 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("dress: joined true, stays true, same true, none true, hidden true/false, "
                              "detached true, fov 26 3"),
              std::string::npos)
        << run.output;
    // The summary can be printed before a later failure, so errors are searched for separately.
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

}  // namespace
