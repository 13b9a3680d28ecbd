/*
 * Adds a probe object to a copy of the boot scene, runs the player on that copy and checks what
 * the fixture script reports about it. The scene must be edited before the player starts, because
 * the child process reads it from disk.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The player's own start-up registers the scene cameras, screen effects and
// the last small widgets: a boot scene object carries them, and a
// development script run by `game --lua DIR` reaches them.
TEST(SceneViewScriptTest, ADevelopmentScriptReachesTheSceneCamerasAndWidgets) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    // The whole content folder is copied because the boot scene is rewritten below, and the shared
    // files must stay as they are.
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
    nlohmann::json boot = nlohmann::json::parse(test::ReadFile(content / "Scenes" / "Boot.json"));
    // The probe is appended, so the objects already in the scene keep their positions in the
    // array.
    boot["objects"].push_back(
        nlohmann::json::parse(test::ReadFile(test::FixturesDir() / "sceneview" / "SceneProbe.json")));
    // This path is the same file as the one parsed above, so the edited scene replaces the copied
    // one.
    dir.Write("content/Scenes/Boot.json", boot.dump());
    dir.Write("lua/Main.lua", test::ReadFile(test::FixturesDir() / "sceneview" / "Main.lua"));

    const test::PlayerRun run =
        test::RunPlayer("--content '" + content.string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 45 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The two literals join into one line, so one differing value fails the whole match.
    EXPECT_NE(run.output.find("scene view: sheets 3 Glow/Ring, fitted 320x115, parts true true true false, "
                              "carousel 1, right false, later true/true"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("multiPs_Count3"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

}  // namespace
