#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A development script run by `game --lua DIR` opens the sample room,
// renovates a task, dresses the avatar and plays the cutscene through the
// player's own registrations, up to the transition's end.
TEST(SceneScriptTest, ADevelopmentScriptRenovatesTheRoomAndPlaysTheCutscene) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
    dir.Write("lua/Main.lua", test::ReadFile(test::FixturesDir() / "scenes" / "Main.lua"));

    const test::PlayerRun run =
        test::RunPlayer("--content '" + content.string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 260 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scenes: room Room01 type 1, dressed true, effect true, placed true, sofa hidden "
                              "true/false, effect gone true, back true, steps 1,10,11,20,21,30,31,100"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("scenes: TransitionAnimOver payload 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("SetNewAnim SceneName = Room01 v=1 com=False"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

}  // namespace
