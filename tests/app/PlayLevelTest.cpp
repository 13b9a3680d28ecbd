/*
 * Runs the player as a separate process with level options and judges it by its exit code and
 * printed text alone. The cases cover broken level files, options that clash, the board printed
 * without autoplay, a series of seeds with its summary, and the order of events among the boards.
 * Each run gets a fresh data folder, so no run sees what another saved. The exact wording and
 * number format of the output are therefore part of what these tests fix.
 */
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using test::PlayerRun;

// Both paths stand in single quotes so that blanks in them do not split an argument. The options
// are appended as they are, so a caller has to quote paths of its own.
PlayerRun Player(const fs::path& data, const std::string& options) {
    return test::RunPlayer("--content '" + test::ContentDir().string() + "' --data '" + data.string() + "' " + options);
}

// The ordered JSON type keeps the fields in file order, so a changed level dumps with the same
// layout as the shipped one.
Json ContentLevel(int id) {
    return Json::parse(test::ReadFile(test::ContentDir() / "Resources" / "Level" / (std::to_string(id) + ".json")));
}

// A level file that cannot be played ends the player with one line naming the
// file and the field, and exit code 5.
TEST(PlayLevelTest, AnUnplayableLevelFileEndsThePlayerWithTheFileAndTheField) {
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    // Each variant takes level 1 and changes one thing, so the reported reason can be traced to
    // that change.
    Json tooTall = ContentLevel(1);
    tooTall["boardSize"]["row"] = 20;
    Json unknown = ContentLevel(1);
    // The index is zero-based, and the message has to name the same one: initElements[3].
    unknown["initElements"][3] = 4242;
    Json noFill = ContentLevel(1);
    // Fixed pieces that already lie three in a row: no first fill without a match exists.
    for (auto& e : noFill["initElements"]) e = 1001;
    const Case cases[] = {
        {"not JSON", "{\"id\": 1, ", "not valid JSON"},
        {"board that does not fit", tooTall.dump(), "boardSize.row"},
        {"unknown element", unknown.dump(), "initElements[3]"},
        {"no fill possible", noFill.dump(), "no first fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.Write("levels/broken.json", c.text);
        const PlayerRun run = Player(dir.Path() / "data", "--level-file '" + file.string() + "' --autoplay");
        EXPECT_EQ(run.exitCode, 5) << run.output;
        const std::string line = "player: cannot play '" + file.string() + "': ";
        const auto at = run.output.find(line);
        ASSERT_NE(at, std::string::npos) << run.output;
        // Cuts the output from the message to the end of its line, so the reason must stand on the
        // same line as the file name and not somewhere later.
        const std::string rest = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_NE(rest.find(c.why), std::string::npos) << rest;
    }
}

// Exit code 2 goes with options that are malformed or do not fit together, 5 with well-formed
// options whose level cannot be found or read.
TEST(PlayLevelTest, LevelOptionsAreCheckedBeforeTheBoot) {
    struct Case {
        const char* options;
        int exitCode;
        const char* why;
    };
    const Case cases[] = {
        {"--autoplay", 2, "--autoplay needs --level ID or --level-file PATH"},
        {"--level 1 --runs 3", 2, "--runs needs --autoplay"},
        {"--level 1 --level-file x.json", 2, "--level excludes --level-file"},
        {"--frames ten", 2, "--frames"},
        {"--level 99 --autoplay", 5, "the content has no level 99"},
        {"--level-file /no/such/level.json --autoplay", 5, "'/no/such/level.json' cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        test::TempDir dir;
        const PlayerRun run = Player(dir.Path() / "data", c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
    }
}

TEST(PlayLevelTest, WithoutAutoplayTheBuiltBoardIsPrintedWithTheLegend) {
    test::TempDir dir;
    const PlayerRun run = Player(dir.Path() / "data", "--level 2");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // No --seed is given, so this also fixes the seed the player picks by itself for level 2.
    EXPECT_NE(run.output.find("play level 2 seed 2002"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("legend: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("moves left: 30  targets: 2001x16"), std::string::npos) << run.output;
    // Level 2 is 8x8 without its four corners.
    const auto first = run.output.find("legend: ");
    // The board starts on the line after the legend. Each cell takes one character, so 8 columns
    // give a row of 8, and the missing corners show as blanks at both ends.
    const auto boardStart = run.output.find('\n', first) + 1;
    const std::string firstRow = run.output.substr(boardStart, run.output.find('\n', boardStart) - boardStart);
    EXPECT_EQ(firstRow.size(), 8u) << run.output;
    EXPECT_EQ(firstRow.front(), ' ');
    EXPECT_EQ(firstRow.back(), ' ');
}

// Seeds count up from --seed: 7 with three runs gives 7, 8 and 9.
TEST(PlayLevelTest, RunsPlayOneSeedAfterAnotherAndEndWithTheWinRate) {
    test::TempDir dir;
    const PlayerRun run = Player(dir.Path() / "data", "--level 4 --seed 7 --autoplay --runs 3");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* seed : {"seed 7: result: ", "seed 8: result: ", "seed 9: result: "})
        EXPECT_NE(run.output.find(seed), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("legend: "), std::string::npos) << "no boards in a series";
    const auto last = run.output.find("win rate: ");
    ASSERT_NE(last, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/3 (", last), std::string::npos) << run.output;
    // The mean of the moves each seed's result line gives.
    double moves = 0.0;
    for (const char* seed : {"seed 7: result: ", "seed 8: result: ", "seed 9: result: "}) {
        // The inner search finds the seed's result line and the outer one the first " moves "
        // after it. That text is 7 characters long, so at + 7 is where the number starts; stod
        // stops at the first character that is not part of it.
        const auto at = run.output.find(" moves ", run.output.find(seed));
        ASSERT_NE(at, std::string::npos) << run.output;
        moves += std::stod(run.output.substr(at + 7));
    }
    // Default stream formatting gives six significant digits: 64 moves in total would read
    // 21.3333. The player has to print the mean the same way, and the newline keeps a longer
    // number from matching.
    std::ostringstream mean;
    mean << "mean moves used: " << moves / 3.0 << "\n";
    EXPECT_NE(run.output.find(mean.str(), last), std::string::npos) << mean.str() << run.output;
}

TEST(PlayLevelTest, EventsArePrintedAmongTheBoardsUpToTheResult) {
    test::TempDir dir;
    const PlayerRun run = Player(dir.Path() / "data", "--level 4 --seed 7 --autoplay --events");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto firstBoard = run.output.find("moves left: 35");
    const auto roundOver = run.output.find("event RoundOver []");
    const auto result = run.output.find("event ShowGameResult [");
    // Searched from the end, so this is the last result line; the ShowGameResult event has to come
    // before it.
    const auto resultLine = run.output.rfind("result: ");
    ASSERT_NE(firstBoard, std::string::npos) << run.output;
    ASSERT_NE(roundOver, std::string::npos) << run.output;
    ASSERT_NE(result, std::string::npos) << run.output;
    EXPECT_LT(roundOver, firstBoard) << "the board is printed as the round closes";
    EXPECT_LT(result, resultLine);
}

}  // namespace
