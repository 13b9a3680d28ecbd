#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The player's own start-up registers the UI framework: a development script
// run by `game --lua DIR` finds an object of the boot scene carrying every UI
// component and calls a few members of each class.
TEST(UiScriptTest, ADevelopmentScriptReachesEveryUiClass) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
    // The boot scene also holds an object carrying every UI component.
    nlohmann::json boot = nlohmann::json::parse(test::ReadFile(content / "Scenes" / "Boot.json"));
    boot["objects"].push_back(nlohmann::json::parse(test::ReadFile(test::FixturesDir() / "ui" / "UiProbe.json")));
    dir.Write("content/Scenes/Boot.json", boot.dump());
    dir.Write("lua/Main.lua", test::ReadFile(test::FixturesDir() / "ui" / "Main.lua"));

    const test::PlayerRun run =
        test::RunPlayer("--content '" + content.string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 30 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ui reach ok"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ui value finished"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
}

}  // namespace
