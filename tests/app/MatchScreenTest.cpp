// The player with the sample scripts as the match screen: every content level
// played to its result without a logged error, the tutorial once per player
// record, and the target bar counted down by the landing icons.
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/record/GameUserInfo.h"
#include "engine/PlayerPrefs.h"
#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using test::PlayerRun;

PlayerRun Play(const fs::path& data, const std::string& options) {
    return test::RunPlayer("--content '" + test::ContentDir().string() + "' --data '" + data.string() + "' " + options);
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

TEST(MatchScreenTest, EveryContentLevelPlaysToAResultWithoutALoggedError) {
    std::set<int> levels;
    for (const auto& entry : fs::directory_iterator(test::ContentDir() / "Resources" / "Level"))
        levels.insert(std::stoi(entry.path().stem().string()));
    ASSERT_GE(levels.size(), 6u);
    for (int id : levels) {
        SCOPED_TRACE("level " + std::to_string(id));
        test::TempDir dir;
        const PlayerRun run = Play(dir.Path() / "data", "--level " + std::to_string(id) + " --autoplay");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const auto results = Lines(run.output, "result: ");
        ASSERT_EQ(results.size(), 1u) << run.output;
        EXPECT_TRUE(results[0].rfind("result: win", 0) == 0 || results[0].rfind("result: lose", 0) == 0) << results[0];
        EXPECT_EQ(Lines(run.output, "log error: "), std::vector<std::string>{}) << "every piece kind is built";
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    }
}

// Each level's tutorial plays once for a player: a later level's is still
// ahead after an earlier one, and one played (or passed) is not played again.
TEST(MatchScreenTest, ALevelsTutorialRunsOncePerPlayerRecord) {
    test::TempDir dir;
    const fs::path data = dir.Path() / "data";
    struct Step {
        int level;
        bool tutorial;
    };
    const Step steps[] = {{1, true}, {6, true}, {6, false}, {1, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE("level " + std::to_string(step.level) + (step.tutorial ? " with" : " without") + " tutorial");
        const PlayerRun run = Play(data, "--level " + std::to_string(step.level) + " --autoplay");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Lines(run.output, "result: ").size(), 1u) << run.output;
        const auto first = Lines(run.output, "move 1: ");
        ASSERT_EQ(first.size(), 1u) << run.output;
        EXPECT_EQ(first[0].find("(tutorial)") != std::string::npos, step.tutorial) << first[0];
        if (step.level == 6) {
            EXPECT_EQ(run.output.find("tutorial: step 1: next") != std::string::npos, step.tutorial) << run.output;
        }
    }
}

// The bar the scripts fill shows, after each move, what the level still
// needs: the landed icons' "RefreshTarget" counted it down from the level's
// targets to zero.
TEST(MatchScreenTest, TheTargetBarCountsDownAsTheIconsLand) {
    test::TempDir dir;
    const PlayerRun run = Play(dir.Path() / "data", "--level 1 --autoplay");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::regex board(
        "moves left: \\d+  targets: 1001x(-?\\d+) 1002x(-?\\d+)  bar: Target1001=(\\d+) Target1002=(\\d+)");
    std::vector<std::pair<int, int>> bars;
    for (const std::string& line : Lines(run.output, "moves left: ")) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, board)) << line;
        // The bar counts an icon when it lands: a round can close while the last ones fly.
        EXPECT_GE(std::stoi(m[3]), std::max(0, std::stoi(m[1]))) << line;
        EXPECT_GE(std::stoi(m[4]), std::max(0, std::stoi(m[2]))) << line;
        bars.emplace_back(std::stoi(m[3]), std::stoi(m[4]));
    }
    ASSERT_GE(bars.size(), 3u);
    EXPECT_EQ(bars.front(), std::make_pair(15, 15));
    EXPECT_EQ(bars.back(), std::make_pair(0, 0));
    for (std::size_t i = 1; i < bars.size(); ++i) {
        EXPECT_LE(bars[i].first, bars[i - 1].first);
        EXPECT_LE(bars[i].second, bars[i - 1].second);
    }
}

// A won level goes through the win animation: its clip's end lets the win
// sequence go on (no stop in PreWinAnimations) and removes the overlay.
TEST(MatchScreenTest, TheWinAnimationEndsAndTheLevelReachesItsResult) {
    test::TempDir dir;
    setenv("GAME_PLAY_LOG", "1", 1);
    const PlayerRun run = Play(dir.Path() / "data", "--level 1 --autoplay");
    unsetenv("GAME_PLAY_LOG");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto over = run.output.find("winanim play over");
    ASSERT_NE(over, std::string::npos) << run.output;
    EXPECT_LT(over, run.output.find("Main.lua: level 1 won"));
    EXPECT_EQ(run.output.find("no win animation"), std::string::npos);
}

// What the scripts write to the record as the level ends (the level played)
// is saved before the player ends: the record's writes are batched.
TEST(MatchScreenTest, TheRecordKeepsWhatTheLevelsEndChanged) {
    test::TempDir dir;
    const fs::path data = dir.Path() / "data";
    const PlayerRun run = Play(data, "--level 1 --autoplay");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("result: win"), std::string::npos) << run.output;
    engine::PlayerPrefs::Open(data / "prefs.db");
    const std::string text = engine::PlayerPrefs::GetString(game::GameUserInfo::kRecordKey, "");
    engine::PlayerPrefs::Close();
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(record.is_object()) << text;
    EXPECT_EQ(record.value("playedLevel", 0), 1) << text;
    EXPECT_EQ(record.value("guideLevel", 0), 1) << text;
}

}  // namespace
