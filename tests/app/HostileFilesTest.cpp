// The player against hostile level files and a shared data folder, through
// the player binary.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/record/GameUserInfo.h"
#include "engine/PlayerPrefs.h"
#include "match/level/LevelFile.h"
#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::PlayerRun;

PlayerRun Player(const fs::path& data, const std::string& options, const fs::path& content = test::ContentDir()) {
    return test::RunPlayer("--content '" + content.string() + "' --data '" + data.string() + "' " + options);
}

Json ContentLevel(int id) {
    return Json::parse(test::ReadFile(test::ContentDir() / "Resources" / "Level" / (std::to_string(id) + ".json")));
}

// The line of `output` that starts with `prefix`, or empty.
std::string LineOf(const std::string& output, const std::string& prefix) {
    const auto at = output.find(prefix);
    if (at == std::string::npos) return {};
    return output.substr(at, output.find('\n', at) - at);
}

std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A level file that is not a plain, small, sane level is refused with exit 5
// and one line naming the file and the problem; none of them crashes or hangs.
TEST(HostileFilesTest, ALevelFileThePlayerCannotPlayIsRefusedWithExitFive) {
    struct Case {
        const char* name;
        // Writes the level (or what stands in its place) and returns its path.
        std::function<fs::path(const test::TempDir&)> make;
        const char* why;
    };
    const auto level = [](Json doc) {
        return [doc](const test::TempDir& dir) { return dir.Write("levels/level.json", doc.dump()); };
    };
    Json noRule = ContentLevel(1);
    noRule["initGridWeight"].erase("12");
    Json zeroRates = ContentLevel(1);
    for (auto& [key, rate] : zeroRates["initRules"]["1"]["rates"].items()) rate = 0;
    Json hugeRates = ContentLevel(1);
    for (auto& [key, rate] : hugeRates["initRules"]["1"]["rates"].items()) rate = 2147483647;
    Json badType = ContentLevel(1);
    badType["levelType"] = 42;
    const Case cases[] = {
        {"deep nesting followed by another key",
         [](const test::TempDir& dir) {
             return dir.Write("levels/deep.json", "{\"id\": 1, \"x\": " + Nested(100000) + ", \"limitStep\": 3}");
         },
         "values nested deeper than 256 levels"},
        {"a folder",
         [](const test::TempDir& dir) {
             fs::create_directories(dir.Path() / "folder.json");
             return dir.Path() / "folder.json";
         },
         "is a folder"},
        {"a device without end", [](const test::TempDir&) { return fs::path("/dev/zero"); }, "is not a regular file"},
        {"a named pipe",
         [](const test::TempDir& dir) {
             const fs::path pipe = dir.Path() / "pipe.json";
             ::mkfifo(pipe.c_str(), 0600);
             return pipe;
         },
         "is not a regular file"},
        {"a file over the size cap",
         [](const test::TempDir& dir) {
             const fs::path big = dir.Write("levels/big.json", "{}");
             fs::resize_file(big, game::LevelFile::kMaxFileBytes + 1);
             return big;
         },
         "more than the 4194304 allowed"},
        {"a cell with nothing to draw", level(noRule), "initGridWeight.12: cell 12 has no fixed piece"},
        {"every rate zero", level(zeroRates), "initRules.1.rates: no rate above 0"},
        {"rates that sum past an int", level(hugeRates), "initRules.1.rates: rates sum to"},
        {"an enumeration out of range", level(badType), "levelType: value 42 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = c.make(dir);
        const PlayerRun run = Player(dir.Path() / "data", "--level-file '" + file.string() + "' --autoplay");
        EXPECT_EQ(run.exitCode, 5) << run.output;
        const std::string line = LineOf(run.output, "player: cannot play '" + file.string() + "': ");
        ASSERT_FALSE(line.empty()) << run.output;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_LT(line.size(), 600u) << "outside text is clipped";
    }
}

// A content level whose file is a folder is refused the same way.
TEST(HostileFilesTest, AContentLevelThatIsAFolderIsRefused) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    fs::remove(content / "Resources" / "Level" / "3.json");
    fs::create_directories(content / "Resources" / "Level" / "3.json");
    const PlayerRun run = Player(dir.Path() / "data", "--level 3 --autoplay", content);
    EXPECT_EQ(run.exitCode, 5) << run.output;
    EXPECT_NE(LineOf(run.output, "player: cannot play the level: ").find("is a folder"), std::string::npos)
        << run.output;
}

// Wide values: the smallest int as a level id plays, seeds past the largest
// int are an option error.
TEST(HostileFilesTest, EdgeIdsPlayAndSeedsPastTheLargestIntAreRefused) {
    test::TempDir dir;
    Json level = ContentLevel(1);
    level["id"] = -2147483647 - 1;
    const fs::path file = dir.Write("levels/min-id.json", level.dump());
    const PlayerRun played = Player(dir.Path() / "data", "--level-file '" + file.string() + "' --autoplay");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("result: win"), std::string::npos) << played.output;

    const PlayerRun seeds = Player(dir.Path() / "data2", "--level 1 --seed 2147483647 --runs 2 --autoplay");
    EXPECT_EQ(seeds.exitCode, 2) << seeds.output;
    EXPECT_NE(seeds.output.find("--seed 2147483647 with --runs 2 goes past 2147483647"), std::string::npos)
        << seeds.output;
}

// A data folder belongs to one running player: a second one says so and
// exits 2; once the first one is gone the folder is free again.
TEST(HostileFilesTest, ASecondPlayerOnTheSameDataFolderIsTurnedAway) {
    test::TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const int held = ::open((data / "player.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const PlayerRun second = Player(data, "--frames 3");
    EXPECT_EQ(second.exitCode, 2) << second.output;
    EXPECT_NE(second.output.find("player: the data folder '" + data.string() + "' is in use by another player"),
              std::string::npos)
        << second.output;
    EXPECT_FALSE(fs::exists(data / "prefs.db")) << "the second player touched nothing";
    ::close(held);
    const PlayerRun after = Player(data, "--frames 3");
    EXPECT_EQ(after.exitCode, 0) << after.output;
}

// A stored player record nested deeper than the reader takes is kept aside,
// and the player starts fresh, this time and the next.
TEST(HostileFilesTest, ADeepStoredRecordIsKeptAsideAndThePlayerStartsFresh) {
    test::TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    engine::PlayerPrefs::Open(data / "prefs.db");
    engine::PlayerPrefs::SetString(game::GameUserInfo::kRecordKey, "{\"x\": " + Nested(100000) + ", \"level\": 3}");
    engine::PlayerPrefs::Close();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const PlayerRun run = Player(data, "--frames 20");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Main.lua: Main runs"), std::string::npos) << run.output;
        const bool keptAside = run.output.find("kept as \"baseUserData.corrupt\", starting fresh") != std::string::npos;
        EXPECT_EQ(keptAside, start == 0) << run.output;
    }
}

// The sample content's level 6 has a tutorial: autoplay makes the swap its
// first step asks for, presses next on the second, then plays on to a result.
TEST(HostileFilesTest, AutoplayFollowsTheTutorialThenPlaysOn) {
    test::TempDir dir;
    const PlayerRun run = Player(dir.Path() / "data", "--level 6 --autoplay");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("move 1: 3,4>3,3 (tutorial)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("tutorial: step 1: next"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("move 2: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result: win"), std::string::npos) << run.output;

    // A step that asks for what the player has not (the play button) is
    // skipped in time, and the level still plays to a result.
    Json steps = Json::parse(test::ReadFile(test::ContentDir() / "Resources" / "Guide" / "6.json"));
    steps[0]["fingerEvent"] = 3;
    dir.Write("lua/Main.lua", R"(
function Main()
    MessageCenter.Add("MatchGameStart", function(msg)
        GuideManager.Ins:SetGuideData(')" +
                                  steps.dump() + R"(', function() end, true)
    end)
end
)");
    const PlayerRun skipped =
        Player(dir.Path() / "data2", "--level 6 --autoplay --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(skipped.exitCode, 0) << skipped.output;
    EXPECT_NE(skipped.output.find("tutorial: step 0 did not end: skipped"), std::string::npos) << skipped.output;
    EXPECT_NE(skipped.output.find("result: "), std::string::npos) << skipped.output;
}

}  // namespace
