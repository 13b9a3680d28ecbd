/*
 * Plays a table of content levels with the automatic player in one offline boot and checks that
 * each play comes to a win or a loss. Each seed is played twice, and moves, end and score have to
 * agree. One AutoPlayer and one booted game carry on from level to level, so state left behind by
 * one play can show up as a difference in a later one.
 */
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/AutoPlay.h"
#include "match/level/LevelData.h"
#include "tests/app/PlayerFixture.h"

namespace {

using game::PlayResult;

/// The content levels with obstacles and collectibles, booted offline and
/// played by the hint engine's moves.
class ObstacleLevelsTest : public test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Set before Boot so that the start-up already finds no network. If Boot fails, the fatal
        // assertion in SetUp keeps the test body from running.
        engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
        ASSERT_TRUE(Boot(""));
    }
};

TEST_F(ObstacleLevelsTest, EachLevelReachesAResultAndASeedRepeatsIt) {
    const struct {
        int id;
        const char* shows;
        // With true, at least one of the two seeds has to win; with false, two losses pass as long
        // as both plays end.
        bool mustWinOnce;
    } levels[] = {
        {2, "jeans", true},
        {3, "diamonds", true},
        {11, "gift boxes", false},
        {12, "ice faces", false},
        {13, "cotton", false},
        {14, "pianos", false},
        {15, "a bathtub", false},
        {16, "perfume, a watch", false},
        {31, "bags", false},
        {32, "blind boxes", false},
        {33, "a shredder", false},
        {34, "a blind-box machine", false},
        {35, "vases, cushions", false},
        {36, "coconuts", false},
        {21, "furniture", true},
        {22, "carpet", false},
        {23, "letters under carpet", false},
        {45, "toy cars", false},
        {46, "vinyl players", false},
        {51, "fans", false},
        {52, "fish tanks", false},
    };
    std::ostringstream out;
    game::AutoPlayer::Settings settings;
    settings.printBoards = false;
    game::AutoPlayer player(out, settings);
    for (const auto& level : levels) {
        SCOPED_TRACE(std::string("level ") + std::to_string(level.id) + " (" + level.shows + ")");
        std::string error;
        const auto file = game::ReadPlayableLevel({level.id, ""}, error);
        ASSERT_NE(file, nullptr) << error;
        // As the content test plays them: every seed once, then each again.
        std::map<int, PlayResult> first;
        // The plays run in the order seed 1, 2, 1, 2, so each repeat follows a play of the other
        // seed.
        for (const int seed : {1, 2}) first[seed] = player.Play(*file, seed, true, "level " + std::to_string(level.id));
        int wins = 0;
        for (const int seed : {1, 2}) {
            const PlayResult& a = first[seed];
            ASSERT_TRUE(a.end == PlayResult::End::Win || a.end == PlayResult::End::Lose)
                << game::AutoPlayer::ResultLine(a);
            wins += a.end == PlayResult::End::Win ? 1 : 0;
            const PlayResult b = player.Play(*file, seed, true, "level " + std::to_string(level.id));
            EXPECT_EQ(b.moves, a.moves);
            EXPECT_EQ(b.end, a.end);
            EXPECT_EQ(b.score, a.score);
        }
        if (level.mustWinOnce) {
            EXPECT_GT(wins, 0);
        }
    }
}

}  // namespace
