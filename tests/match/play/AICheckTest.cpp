/*
 * Drives the hint engine's whole check on small text boards and watches the outcome over simulated
 * time. CheckPossibleCombines searches the board in lm->field and then either starts the hint
 * cycle, reshuffles a board without moves, or ends the game when no colour has three pieces. The
 * engine reads the level's targets and state through the LevelManager and blocks touch there, so a
 * test must set the field before it asks for a check. Two further tests look at the choice of
 * cells for a guaranteed move and at the order in which hints are shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "match/board/BoardItem.h"
#include "match/board/Square.h"
#include "match/level/LevelData.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::AI;
using game::GameState;

/// A level controller in play over a text board, and the hint engine; time
/// is the simulated clock.
class AICheckTest : public test::EngineTest {
protected:
    game::LevelManager* lm = nullptr;
    AI* ai = nullptr;
    engine::LogCapture log;

    void SetUp() override {
        EngineTest::SetUp();
        lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
        ai = engine::GameObject::Create("AI")->AddComponent<AI>();
        // The level data must exist before levelTargets is pointed into it below. The manager's
        // shared pointer then keeps that target alive for the test.
        lm->levelData = std::make_shared<game::LevelData>();
        lm->levelData->limitStep = 20;
        lm->levelData->target.Set(1001, 10);
        lm->levelTargets = &lm->levelData->target;
        lm->limitStep = 20;
        lm->isBoardReady = true;
        // Directly: the state setter's own checks are not under test here.
        lm->gameStatus = GameState::Playing;
    }
    // Listeners are held in static storage and may capture a test's locals by reference, so they
    // have to be removed before the next test sends a message.
    void TearDown() override {
        game::MessageCenter::ClearAll();
        EngineTest::TearDown();
    }

    void Use(test::TextBoard& board) { lm->field = board.field; }

    /// Runs frames until `seconds` of simulated time passed since `from`.
    static void Until(float from, float seconds) {
        while (engine::Time::time() < from + seconds) Frames(1);
    }

    /// Element ids of the board, by cell.
    static std::multiset<int> Pieces(const test::TextBoard& board) {
        // A multiset, because colours repeat: two boards compare equal only if each id occurs
        // equally often, wherever the pieces lie.
        std::multiset<int> ids;
        for (game::Square* sq : board.field->nonEmtpySquares)
            if (sq->Item()) ids.insert(sq->Item()->elementIntId);
        return ids;
    }
};

TEST_F(AICheckTest, AHintShowsAfterTwoPointEightSecondsAndCycles) {
    test::TextBoard board({
        "aaba",
        "bcdc",
    });
    Use(board);
    int roundsOver = 0;
    game::MessageCenter::Add("RoundOver", game::MsgListener([&](game::BaseMsg&) { ++roundsOver; }));
    // With false the search runs inside this call, so its results can be read on the next line.
    // With true, as used further down, it waits about 0.3 s first.
    ai->CheckPossibleCombines(false);
    EXPECT_EQ(roundsOver, 1) << "a stable board closes the round at once";
    EXPECT_TRUE(ai->checking);
    ASSERT_FALSE(ai->threeTip.empty());
    const float start = engine::Time::time();
    // The checks stand 0.05 s to either side of the expected moment, which leaves room for the
    // length of a frame. The hint comes on at 2.8 s, goes off at 2.8 + 2.76 = 5.56 s and returns
    // at 8.56 s.
    Until(start, 2.75f);
    EXPECT_FALSE(ai->isShowingTip);
    Until(start, 2.85f);
    EXPECT_TRUE(ai->isShowingTip);
    Until(start, 2.8f + 2.76f + 0.05f);
    EXPECT_FALSE(ai->isShowingTip) << "on for 2.76 s";
    Until(start, 2.8f + 2.76f + 2.9f);
    EXPECT_FALSE(ai->isShowingTip) << "off for 3 s";
    Until(start, 2.8f + 2.76f + 3.05f);
    EXPECT_TRUE(ai->isShowingTip) << "then the next hint";

    // A new request stops the hint where it is.
    ai->CheckPossibleCombines(true);
    EXPECT_FALSE(ai->checking);
    EXPECT_TRUE(ai->isWaitingForCheck);
    ai->CheckPossibleCombines(true);  // ignored while waiting
    const float again = engine::Time::time();
    Until(again, 0.35f);
    EXPECT_FALSE(ai->isWaitingForCheck);
    EXPECT_TRUE(ai->checking);
    // One round for the first check and one for the delayed check; the request made during the
    // wait adds none.
    EXPECT_EQ(roundsOver, 2);
}

// No two pieces can be swapped into a match here, but the special 1104 counts as a move. The board
// is therefore neither reshuffled nor lost, and there is simply no hint to show.
TEST_F(AICheckTest, NoHintWhenOnlyASpecialCanBeUsed) {
    test::TextBoard board({"abcd", "cdab"});
    board.At(0, 0)->Item()->isBomb = true;
    board.At(0, 0)->Item()->isNormalItem = false;
    board.At(0, 0)->Item()->elementIntId = 1104;
    Use(board);
    ai->CheckPossibleCombines(false);
    Frames(60 * 7);
    EXPECT_FALSE(ai->isShowingTip);
    EXPECT_FALSE(ai->exchanging);
    EXPECT_FALSE(lm->BlockTouch());
    EXPECT_EQ(lm->GameStatus(), GameState::Playing);
}

TEST_F(AICheckTest, ABoardWithoutMovesIsReshuffledIntoOneWithAMove) {
    // Every colour four times, no move.
    test::TextBoard board({
        "abcd",
        "cdab",
        "abcd",
        "cdab",
    });
    Use(board);
    bool blockCheck = false;
    // blockCheck is an output: it reports a line that already lies on the board, while the return
    // value reports whether there is anything to play.
    ASSERT_FALSE(ai->IsExistCombineable(blockCheck));
    const std::multiset<int> before = Pieces(board);
    // A fixed seed gives the same reshuffle on each run.
    engine::Random::InitState(7);

    ai->CheckPossibleCombines(false);
    EXPECT_TRUE(ai->exchanging);
    EXPECT_TRUE(lm->BlockTouch()) << "touch is blocked from the decision on";
    const float start = engine::Time::time();
    // The exchange begins 0.3 s after the decision, so 0.35 s falls inside it, and by 0.3 + 0.9 =
    // 1.2 s it must be finished.
    Until(start, 0.35f);
    EXPECT_TRUE(log.Contains("start exchange"));
    EXPECT_TRUE(lm->BlockTouch());
    Until(start, 0.3f + 0.9f);
    EXPECT_TRUE(log.Contains("exchange over"));
    EXPECT_FALSE(ai->exchanging);
    EXPECT_FALSE(lm->BlockTouch());

    // The same pieces, one a cell, each where its cell is.
    EXPECT_EQ(Pieces(board), before);
    std::set<game::BoardItem*> seen;
    for (game::Square* sq : board.field->nonEmtpySquares) {
        ASSERT_NE(sq->Item(), nullptr);
        // The insertion fails if two cells hold the same piece. With the equal multisets above,
        // this shows that nothing was lost or doubled.
        EXPECT_TRUE(seen.insert(sq->Item()).second);
        EXPECT_EQ(sq->Item()->square, sq);
        EXPECT_EQ(sq->Item()->transform()->position(), sq->transform()->position());
    }
    EXPECT_TRUE(ai->IsExistCombineable(blockCheck)) << "after the reshuffle a move exists";
    EXPECT_FALSE(blockCheck) << "and no line stands ready";
    EXPECT_EQ(lm->GameStatus(), GameState::Playing);
}

// Each letter of the board occurs twice, so no reshuffle could ever bring three together. Turning
// (3, 1) into a rainbow, 1105, keeps the game in play although the search finds no move.
TEST_F(AICheckTest, WithoutThreePiecesOfAColourTheGameIsOver) {
    struct Case {
        const char* name;
        bool loneRainbow;
        GameState state;
    };
    const Case cases[] = {
        {"no colour three times", false, GameState::GameOver},
        {"only a lone rainbow besides", true, GameState::Playing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the game over and touch blocked, so both are put back before the
        // next one.
        lm->gameStatus = GameState::Playing;
        lm->SetBlockTouch(false);
        test::TextBoard board({"abcd", "cdab"});
        if (c.loneRainbow) {
            board.At(3, 1)->Item()->isBomb = true;
            board.At(3, 1)->Item()->isNormalItem = false;
            board.At(3, 1)->Item()->elementIntId = 1105;
        }
        Use(board);
        ai->CheckPossibleCombines(false);
        Frames(60);
        EXPECT_EQ(lm->GameStatus(), c.state);
        EXPECT_FALSE(ai->exchanging);
        // Game over keeps touch blocked; a lone rainbow gives it back.
        EXPECT_EQ(lm->BlockTouch(), !c.loneRainbow);
        // Stops the engine while this case's board still exists; the board goes at the end of the
        // loop body.
        ai->ResetAIState();
    }
}

// GetMatchablePos picks three cells that one move can bring into line. Colour 5 does not occur on
// this board, so once the picked cells carry it, a move of that colour can only come from them.
TEST_F(AICheckTest, MatchablePositionsLineUpWithOneMove) {
    test::TextBoard board({
        "abcde",
        "bcdea",
        "cdeab",
        "deabc",
        "eabcd",
    });
    Use(board);
    std::vector<game::Square*> cells(board.field->nonEmtpySquares.begin(), board.field->nonEmtpySquares.end());
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        const auto picked = ai->GetMatchablePos(cells);
        ASSERT_TRUE(picked.has_value());
        // Put colour f on the three cells: some move must make a match.
        std::map<game::Square*, int> saved;
        for (game::Square* sq : *picked) {
            // The old colours are kept because the next seed needs the board without colour 5
            // again.
            saved[sq] = sq->Item()->Color();
            sq->Item()->SetColor(5);
        }
        bool blockCheck = false;
        // The search also refills the tip lists that are read below.
        EXPECT_TRUE(ai->IsExistCombineable(blockCheck));
        EXPECT_FALSE(blockCheck) << "the three must not stand in a line already";
        bool viaF = false;
        for (const auto* list : {&ai->threeTip, &ai->bombTip})
            for (const game::CombineTip& tip : *list)
                if (tip.switchSquare->Item()->Color() == 5) viaF = true;
        EXPECT_TRUE(viaF) << "one move of an 'f' lines them up";
        for (auto& [sq, color] : saved) sq->Item()->SetColor(color);
    }
    // No two candidates that are neighbours: none.
    const std::vector<game::Square*> apart{board.At(0, 0), board.At(4, 4)};
    // Two cells can never make three, so the result is an empty optional.
    EXPECT_FALSE(ai->GetMatchablePos(apart).has_value());
}

}  // namespace

namespace {

TEST_F(AICheckTest, TheHintTakesTargetTipsThenSpecialsThenThreesAndCyclesThroughTheList) {
    // "aaba": one move makes three 'a'. "bbcbaada": a 'b' moved up into the
    // gap makes four (a special), an 'a' moved left makes three.
    const std::vector<std::string> threes{"aaba", "bcdc"};
    const std::vector<std::string> mixed{"bbcbaada", "cdbdcece"};
    enum class List { Target, Bomb, Three };
    struct Case {
        const char* name;
        const std::vector<std::string>* rows;
        int target1001;
        List shown;
    };
    const Case cases[] = {
        {"threes only", &threes, 0, List::Three},
        {"a special beats a three", &mixed, 0, List::Bomb},
        {"a pending target beats a special", &mixed, 10, List::Target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left running, so that the timing of this case starts with
        // its own check.
        ai->ResetAIState();
        lm->levelData->target.Set(1001, c.target1001);
        lm->levelData->target.Set(1006, 10);  // keeps the level open, never a hint target
        test::TextBoard board(*c.rows);
        Use(board);
        ai->CheckPossibleCombines(false);
        ASSERT_TRUE(ai->checking);
        const std::vector<game::CombineTip>& list = c.shown == List::Target ? ai->targetTip
                                                    : c.shown == List::Bomb ? ai->bombTip
                                                                            : ai->threeTip;
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(ai->targetTip.empty(), c.shown != List::Target);
        // Only the threes board lacks a special. The target case uses the mixed board, so its bomb
        // list is filled too and must still lose to the target list.
        EXPECT_EQ(ai->bombTip.empty(), c.shown == List::Three);
        // The static cast relies on each cell holding a TestPiece, which is true for boards
        // spelled entirely in letters.
        const auto lifts = [&board] {
            std::vector<int> out;
            for (game::Square* sq : board.field->nonEmtpySquares)
                out.push_back(static_cast<test::TestPiece*>(sq->Item())->lifts);
            return out;
        };
        // Builds the lift count expected for each cell after n hints. The index wraps, so with a
        // single tip and n = 2 the same cell must show 2; with two tips that move different
        // pieces, each shows 1.
        const auto expectLifted = [&](const std::vector<game::CombineTip>& tips, std::size_t n) {
            std::vector<int> want(board.field->nonEmtpySquares.size(), 0);
            for (std::size_t i = 0; i < n; ++i) {
                const game::Square* moved = tips[i % tips.size()].switchSquare;
                for (std::size_t k = 0; k < want.size(); ++k) want[k] += board.field->nonEmtpySquares[k] == moved;
            }
            EXPECT_EQ(lifts(), want) << "after " << n << " hints";
        };
        // A copy, so the expected order stays as it was at the check whatever happens to the
        // engine's own list.
        const std::vector<game::CombineTip> tips = list;
        const float start = engine::Time::time();
        Until(start, 2.85f);
        ASSERT_TRUE(ai->isShowingTip);
        expectLifted(tips, 1);
        // The second hint is due at 2.8 + 2.76 + 3 = 8.56 s and is looked for at 8.61 s.
        Until(start, 2.8f + 2.76f + 3.05f);
        expectLifted(tips, 2);
    }
}

}  // namespace
