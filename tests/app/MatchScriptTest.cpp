#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The shipped content with a downloader in the boot scene, and the script
// of tests/fixtures/play as the development scripts.
class MatchScriptTest : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path content;

    void SetUp() override {
        content = dir.Path() / "content";
        fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
        // The boot scene also holds a downloader.
        nlohmann::json boot = nlohmann::json::parse(test::ReadFile(content / "Scenes" / "Boot.json"));
        boot["objects"].push_back(
            {{"name", "Downloader"}, {"tag", "DownloadProbe"}, {"components", {{{"type", "UIDownload"}}}}});
        dir.Write("content/Scenes/Boot.json", boot.dump());
        dir.Write("lua/Main.lua", test::ReadFile(test::FixturesDir() / "play" / "Main.lua"));
        // The engine log (where the script prints) stays on while the level plays.
        setenv("GAME_PLAY_LOG", "1", 1);
    }
    void TearDown() override { unsetenv("GAME_PLAY_LOG"); }

    test::PlayerRun Play(const std::string& extra) {
        return test::RunPlayer("--content '" + content.string() + "' --data '" + (dir.Path() / "data").string() +
                               "' --lua '" + (dir.Path() / "lua").string() + "' --level 1 --seed 3 --autoplay " +
                               extra);
    }
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST_F(MatchScriptTest, AScriptOfThePlayerReachesTheLevelThroughTheSharedRecords) {
    const test::PlayerRun run = Play("");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* check : {"event record", "kept record", "level data", "stored props", "kept level data"})
        EXPECT_NE(run.output.find(std::string("check ") + check + " ok"), std::string::npos) << check << "\n"
                                                                                             << run.output;
    EXPECT_EQ(run.output.find("failed:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
    // The boot scene's root carries the updater that the downloader asks.
    EXPECT_NE(run.output.find("check downloader answered"), std::string::npos) << run.output;
    // Two plays of one sound at once during a level: it sounds once.
    EXPECT_EQ(Count(run.output, "PlaySound box_open"), 1u) << run.output;
    // Without the remote switch no cell events reach the scripts.
    EXPECT_EQ(run.output.find("check anchor click"), std::string::npos) << run.output;
}

TEST_F(MatchScriptTest, WithTheAnchorSwitchOnCellPressesReachTheScripts) {
    dir.Write("lua/Main.lua", R"(
        function Main()
            GameConfig.Instance.ForAnchor = true
            MessageCenter.Add("ClickItem", function(msg)
                if not seen then
                    seen = true
                    print("anchor click " .. tostring(msg.args[1]) .. " " .. tostring(msg.args[2]))
                end
            end)
        end
    )");
    const test::PlayerRun run = Play("");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The first press of a move, with its cell index.
    EXPECT_NE(run.output.find("anchor click down "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("anchor click down nil"), std::string::npos) << run.output;
}

}  // namespace
