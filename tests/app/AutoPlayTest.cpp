#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/AutoPlay.h"
#include "core/events/BaseMsg.h"
#include "core/events/MessageCenter.h"
#include "core/record/GameUserInfo.h"
#include "core/record/LocalDataManager.h"
#include "engine/AndroidBridge.h"
#include "engine/Camera.h"
#include "engine/SpriteMask.h"
#include "match/board/CameraManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelData.h"
#include "match/play/LevelManager.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "tests/app/PlayerFixture.h"
#include "tests/app/PlayerProcess.h"

namespace {

using game::PlayResult;

/// The shipped content booted offline through the player's start-up, then
/// played by the hint engine's moves.
class AutoPlayTest : public test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
        ASSERT_TRUE(Boot(""));
    }

    /// The record forgets finished tutorials, so a level plays its tutorial again.
    static void ForgetTutorials() {
        if (game::LocalDataManager* data = game::LocalDataManager::instance())
            if (game::GameUserInfo* user = data->UserInfo()) user->SetGuideLevel(0);
    }
    static std::shared_ptr<game::LevelData> Level(int id) {
        std::string error;
        auto level = game::ReadPlayableLevel({id, ""}, error);
        EXPECT_NE(level, nullptr) << error;
        return level;
    }
};

// Every level of the content reaches a result, and a seed played again in the
// same process makes the same moves to the same result.
TEST_F(AutoPlayTest, EveryContentLevelReachesAResultAndASeedRepeatsItsMoves) {
    const int seeds[] = {1, 2};
    std::ostringstream out;
    game::AutoPlayer::Settings settings;
    settings.printBoards = false;
    game::AutoPlayer player(out, settings);
    for (int id = 1; id <= 6; ++id) {
        const auto level = Level(id);
        ASSERT_NE(level, nullptr);
        std::map<int, PlayResult> first;
        for (int seed : seeds) {
            ForgetTutorials();
            first[seed] = player.Play(*level, seed, true, "level " + std::to_string(id));
        }
        for (int seed : seeds) {
            SCOPED_TRACE("level " + std::to_string(id) + " seed " + std::to_string(seed));
            const PlayResult& a = first[seed];
            EXPECT_TRUE(a.end == PlayResult::End::Win || a.end == PlayResult::End::Lose)
                << game::AutoPlayer::ResultLine(a);
            EXPECT_GT(a.moves.size(), 0u);
            ForgetTutorials();
            const PlayResult b = player.Play(*level, seed, true, "level " + std::to_string(id));
            EXPECT_EQ(b.moves, a.moves);
            EXPECT_EQ(b.end, a.end);
            EXPECT_EQ(b.movesUsed, a.movesUsed);
            EXPECT_EQ(b.score, a.score);
        }
    }
}

// A seed repeats its whole playthrough (every board, move and the result)
// after any other plays in the same process, as the player run on it alone
// plays it.
TEST_F(AutoPlayTest, ASeedRepeatsItsPlaythroughAfterAnyOtherPlays) {
    std::ostringstream out;
    game::AutoPlayer player(out, {});
    const auto transcript = [&](int id, int seed) {
        const std::size_t from = out.str().size();
        const PlayResult result = player.Play(*Level(id), seed, true, "level " + std::to_string(id));
        out << game::AutoPlayer::ResultLine(result) << "\n";
        std::string text = out.str().substr(from);
        if (text.rfind("legend: ", 0) == 0) text.erase(0, text.find('\n') + 1);
        return text;
    };
    const std::string first = transcript(3, 1);
    ASSERT_NE(first.find("result: "), std::string::npos);
    for (const auto& [id, seed] : {std::pair{2, 5}, {14, 2}, {3, 2}, {11, 1}, {1, 3}}) transcript(id, seed);
    EXPECT_EQ(transcript(3, 1), first);

    // The player's own run of the seed, its log lines left out.
    const test::PlayerRun run = test::RunPlayer("--content '" + test::ContentDir().string() + "' --data '" +
                                                (data.Path() / "alone").string() + "' --level 3 --seed 1 --autoplay");
    std::istringstream lines(run.output);
    std::string alone;
    bool inPlay = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("legend: ", 0) == 0) {
            inPlay = true;
            continue;
        }
        if (!inPlay || line.rfind("log error: ", 0) == 0 || line.rfind("[", 0) == 0) continue;
        alone += line + "\n";
        if (line.rfind("result: ", 0) == 0) break;
    }
    EXPECT_EQ(alone, first);
}

TEST_F(AutoPlayTest, TheBoardIsPrintedAfterEachMoveAndTheResultLast) {
    std::ostringstream out;
    game::AutoPlayer player(out, {});
    const PlayResult result = player.Play(*Level(4), 4004, true, "level 4");
    ASSERT_TRUE(result.end == PlayResult::End::Win || result.end == PlayResult::End::Lose)
        << game::AutoPlayer::ResultLine(result);
    const std::string text = out.str();
    EXPECT_EQ(text.find("legend: "), 0u) << "the legend once, first";
    EXPECT_EQ(text.find("legend: ", 1), std::string::npos);
    // A board of 9 rows of 7 cells (two holes), then moves and targets, before every move.
    std::size_t boards = 0;
    for (std::size_t at = text.find("moves left: "); at != std::string::npos; at = text.find("moves left: ", at + 1))
        ++boards;
    EXPECT_GE(boards, result.moves.size());
    EXPECT_NE(text.find("move 1: "), std::string::npos);
    EXPECT_NE(text.find("targets: 1004x"), std::string::npos);
}

}  // namespace

namespace {

// The frame budgets end a level that reaches no result with the reason, never a hang.
// The level controller's start report goes through the SDK's report manager
// to the platform (the recording Android bridge) for a logged-in player online.
TEST_F(AutoPlayTest, ALevelWonByAutoplayWasReportedThroughTheReportManager) {
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    game::GameSDK::GamePlat().ParseLoginMsg(R"({"ret":1,"userId":42})");
    std::ostringstream out;
    game::AutoPlayer player(out, {});
    PlayResult result;
    for (int seed = 1; seed <= 6 && result.end != PlayResult::End::Win; ++seed) {
        engine::AndroidBridge::ClearCalls();
        result = player.Play(*Level(1), seed, true, "level 1");
    }
    ASSERT_EQ(result.end, PlayResult::End::Win) << game::AutoPlayer::ResultLine(result);
    std::vector<std::string> reports;
    for (const auto& call : engine::AndroidBridge::Calls())
        if (call.method == "action" && call.args.size() == 5 && call.args[2] == "70") reports.push_back(call.args[3]);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("VESK|android|", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("|42|1017|300|"), std::string::npos) << reports[0];
}

TEST_F(AutoPlayTest, FrameBudgetsEndALevelWithoutAResult) {
    std::ostringstream out;
    game::AutoPlayer::Settings settings;
    settings.printBoards = false;
    settings.levelFrames = 40;
    game::AutoPlayer player(out, settings);
    const PlayResult result = player.Play(*Level(4), 1, true, "level 4");
    EXPECT_EQ(result.end, PlayResult::End::Stuck);
    EXPECT_EQ(result.message, "no result within 40 frames");
    EXPECT_EQ(game::AutoPlayer::ResultLine(result).rfind("result: none moves ", 0), 0u);
}

}  // namespace

namespace {

// A seeded playthrough pinned by the hash of everything it printed: every
// board after every move, the moves and the result. A deliberate change of
// the board's rules changes the figure; a change anywhere else must not.
TEST_F(AutoPlayTest, ASeededPlaythroughIsPinnedByItsHash) {
    std::ostringstream out;
    game::AutoPlayer player(out, {});
    const PlayResult result = player.Play(*Level(2), 77, true, "level 2");
    ASSERT_TRUE(result.end == PlayResult::End::Win || result.end == PlayResult::End::Lose)
        << game::AutoPlayer::ResultLine(result);
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char c : out.str()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    EXPECT_EQ(hash, 16365329666376857810ull) << game::AutoPlayer::ResultLine(result);
}

}  // namespace

namespace {

// The player's match scene: the camera manager frames the board through the
// board camera, and the board template puts a spawn mask over each run of
// spawner cells.
TEST_F(AutoPlayTest, TheMatchSceneFramesTheBoardAndMasksItsSpawners) {
    std::ostringstream out;
    game::AutoPlayer::Settings settings;
    settings.printBoards = false;
    game::AutoPlayer player(out, settings);
    player.Play(*Level(1), 1, false, "level 1");
    game::LevelManager* lm = game::LevelManager::Ins();
    ASSERT_NE(lm, nullptr);
    ASSERT_NE(lm->field, nullptr);
    game::CameraManager* cameras = game::CameraManager::Ins();
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->boardCamera.Get(), lm->gameCamera.Get());
    EXPECT_FLOAT_EQ(lm->gameCamera->orthographicSize, 5.0f) << "a 7-column board";
    int spawners = 0;
    int masks = 0;
    for (game::Square* sq : lm->field->nonEmtpySquares) {
        if (!sq->isEnterPoint) continue;
        ++spawners;
        if (engine::GameObject* mask = sq->maskNode.Get(); mask && mask->activeSelf()) {
            ++masks;
            EXPECT_NE(mask->GetComponent<engine::SpriteMask>(), nullptr);
        }
    }
    EXPECT_EQ(spawners, 7);
    EXPECT_EQ(masks, 1) << "one mask spans the row of spawners";
}

}  // namespace

namespace {

// The sample level of rainbows: played from its own seed, rainbows go off
// (each announces the end of its turning) and the level is won.
TEST_F(AutoPlayTest, TheRainbowLevelSetsOffRainbowsAndIsWon) {
    int turnOvers = 0;
    const game::MsgListener heard([&turnOvers](game::BaseMsg&) { ++turnOvers; });
    game::MessageCenter::Add("MutilColorTurnOver", heard);
    std::ostringstream out;
    game::AutoPlayer player(out, {});
    const auto level = Level(8);
    ASSERT_NE(level, nullptr);
    const PlayResult result = player.Play(*level, level->randomSeed, true, "level 8");
    game::MessageCenter::Remove("MutilColorTurnOver", heard);
    EXPECT_EQ(result.end, PlayResult::End::Win) << game::AutoPlayer::ResultLine(result);
    EXPECT_GE(turnOvers, 1) << out.str();
    EXPECT_NE(out.str().find('*'), std::string::npos) << "rainbows on the printed boards";
}

}  // namespace
