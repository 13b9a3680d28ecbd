#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The player's own start-up registers the avatar: a development script run
// by `game --lua DIR` loads the sample avatar from the content, recolours
// it, swaps a texture, turns it and plays an action.
TEST(AvatarScriptTest, ADevelopmentScriptDressesAndAnimatesTheSampleAvatar) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
    dir.Write("lua/Main.lua", test::ReadFile(test::FixturesDir() / "avatar" / "Main.lua"));

    const test::PlayerRun run =
        test::RunPlayer("--content '" + content.string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 10 --events --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("avatar: swap true, slot 6 false, dance true/false, aniKind 5 then -2, dance clip 1.5s, "
                              "taps 2,1, turn 15, can turn true"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("SetColor--------5,RGBA(1.000, 0.000, 0.000, 1.000),false"), std::string::npos);
    EXPECT_NE(run.output.find("event AvatarShown [-2,\"aniKind\"]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

}  // namespace
