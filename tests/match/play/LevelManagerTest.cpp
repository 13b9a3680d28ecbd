/*
 * Tests the level controller by itself, without a match scene or level files. Creating the
 * component makes it the one returned by Ins and the source behind the piece and board hosts; its
 * end, by destruction or world reset, takes both away again. The other tests cover state
 * announcements, cell lookups on a small text board, delayed calls and the level's random
 * generator. Each test makes its own controller where it needs one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "match/board/BoardHost.h"
#include "match/pieces/PieceHost.h"
#include "match/play/LevelManager.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

class LevelManagerTest : public test::EngineTest {
protected:
    void TearDown() override {
        // Listeners here capture local variables of the test by reference, so they must be gone
        // before anything else can dispatch to them.
        game::MessageCenter::ClearAll();
        EngineTest::TearDown();
    }
};

TEST_F(LevelManagerTest, CreationInstallsTheControllerWithItsDefaults) {
    // Holds only if no controller is left over from an earlier test.
    EXPECT_EQ(game::LevelManager::Ins(), nullptr);
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    EXPECT_EQ(game::LevelManager::Ins(), lm);
    EXPECT_NEAR(lm->minInvalidValue, 0.6427876f, 1e-6f);
    EXPECT_NEAR(lm->maxInvalidValue, 0.7660444f, 1e-6f);
    EXPECT_EQ(lm->streakRewardList[2], (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(lm->carpetBasePartIds.size(), 32u);
    EXPECT_FLOAT_EQ(lm->boardMoveTime, 0.5f);
    EXPECT_EQ(lm->selectPropId, -1);
    EXPECT_EQ(game::LevelManager::ScriptingApi().size(), 48u);
    engine::DestroyImmediate(lm->gameObject());
    EXPECT_EQ(game::LevelManager::Ins(), nullptr);
}

// Board and pieces see the controller's tuning and state through their hosts
// while it lives, and the neutral answers once it is gone, by OnDestroy or by
// a world reset that runs none.
TEST_F(LevelManagerTest, TheHostsAnswerForTheControllerWhileItLives) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "world reset" : "destroyed");
        auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
        // Each value set here differs from the neutral answer, so the checks can tell the
        // controller's answer from the fallback: 0.4 against 0.1 for the switch time, 2 against 1
        // for the width.
        lm->switchTime = 0.4f;
        lm->squareWidth = 2.0f;
        lm->ChooseId = 1105;
        lm->SetGameStatus(game::GameState::Win);
        EXPECT_FLOAT_EQ(game::PieceHost::Current().Tuning().switchTime, 0.4f);
        EXPECT_FLOAT_EQ(game::BoardHost::Current().Tuning().squareWidth, 2.0f);
        EXPECT_EQ(game::PieceHost::Current().ChooseId(), 1105);
        EXPECT_EQ(game::BoardHost::Current().GameStatus(), game::GameState::Win);
        EXPECT_EQ(game::PieceHost::Current().GameStatus(), game::GameState::Win);
        if (reset)
            engine::Player::Reset();
        else
            engine::DestroyImmediate(lm->gameObject());
        // Current is asked again and not kept from before, since the answer depends on whether the
        // controller still lives.
        EXPECT_FLOAT_EQ(game::PieceHost::Current().Tuning().switchTime, 0.1f);
        EXPECT_FLOAT_EQ(game::BoardHost::Current().Tuning().squareWidth, 1.0f);
        EXPECT_EQ(game::PieceHost::Current().ChooseId(), -1);
        EXPECT_EQ(game::BoardHost::Current().GameStatus(), game::GameState::PrepareGame);
    }
}

TEST_F(LevelManagerTest, StateAndTouchAreReportedAndLogged) {
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    std::vector<int> states;
    game::MessageCenter::Add("ChangeGameStatus", game::MsgListener([&](game::BaseMsg& msg) {
                                 states.push_back(static_cast<int>((*msg.args)[0].AsInt()));
                             }));
    // Raised by hand to show that changing the state takes it down again.
    lm->isBoardReady = true;
    lm->SetGameStatus(game::GameState::AddPreProp);
    lm->SetGameStatus(game::GameState::GameOver);
    EXPECT_EQ(states, (std::vector<int>{1, 10}));
    EXPECT_FALSE(lm->isBoardReady);

    // Capturing starts after the state changes, so the log holds only what the touch block writes.
    engine::LogCapture log;
    // Set through the board's host and read from the controller, which shows that the host passes
    // the call on.
    game::BoardHost::Current().SetBlockTouch(true);
    EXPECT_TRUE(lm->BlockTouch());
    EXPECT_TRUE(log.Contains("set blocktouch value = True"));
}

TEST_F(LevelManagerTest, CellLookupsStayOnTheBoard) {
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    // Three columns and two rows, with '#' a hole at column 1, row 0. Cell numbers run row by row
    // from 1, so cell 3 is 'b' at column 2, row 0.
    test::TextBoard board({"a#b", "cde"});
    lm->field = board.field;
    EXPECT_EQ(lm->GetSquare(3), board.At(2, 0));
    EXPECT_EQ(lm->GetSquare(3, 0), nullptr) << "a column past the edge is no cell, not the next row";
    // Row and column lists leave out the hole instead of holding a null for it: row 0 has two
    // entries and column 1 has one.
    EXPECT_EQ(lm->GetRowSquare(0), (std::vector<game::Square*>{board.At(0, 0), board.At(2, 0)}));
    EXPECT_EQ(lm->GetColumnSquare(1), (std::vector<game::Square*>{board.At(1, 1)}));
    EXPECT_TRUE(lm->IsSquareEnable(1));
    // Cell 2 is the hole: it lies on the board but is not enabled.
    EXPECT_FALSE(lm->IsSquareEnable(2));
    engine::LogCapture log;
    EXPECT_FALSE(lm->IsSquareEnable(99));
    // Numbers start at 1, so 0 is outside the board and gives false instead of reading before the
    // first cell.
    EXPECT_FALSE(lm->IsSquareMoveable(0));
    EXPECT_TRUE(log.Contains("IsSquareEnable: no cell 99"));
}

TEST_F(LevelManagerTest, DelayedCallsAreCancellableByTheLevelClear) {
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    int calls = 0;
    lm->DelayCall(0.1f, [&] { ++calls; });
    lm->DelayFrameCall([&] { ++calls; });
    game::vp_Timer::Handle handle;
    lm->DelayCall(
        0.1f, [&] { calls += 10; }, handle);
    lm->DelayCall(
        0.2f, [&] { calls += 100; }, handle);  // replaces the call on the handle
    Frames(20);
    // The plain call and the frame call add 1 each and the second call on the handle adds 100. Had
    // the replaced call run too, the sum would be 112.
    EXPECT_EQ(calls, 102);
    lm->DelayCall(0.1f, [&] { ++calls; });
    // Cancelled before a frame has passed, so the call made just above never runs although the
    // wait is long enough for it.
    game::vp_Timer::CancelAll();
    Frames(20);
    EXPECT_EQ(calls, 102);
}

TEST_F(LevelManagerTest, SortRandomDrawsOnceAnElementFromTheLevelsGenerator) {
    game::LevelManager::SetRnd(5);
    // A second generator with the same seed repeats the draws SortRandom should make.
    game::SeededRandom replay(5);
    EXPECT_EQ(game::LevelManager::SortRandom(std::vector<char>{'a', 'b'}), (std::vector<char>{'b', 'a'}));
    // Two elements need two draws, the first with upper bound 1 and the second with 0. The second
    // has just one outcome but still advances the generator.
    replay.Next(0, 1);
    replay.Next(0, 0);
    // The next values agree only if both generators have advanced equally; one draw more or less
    // would shift everything drawn later in the level.
    EXPECT_EQ(game::LevelManager::rnd().Next(0, 1000), replay.Next(0, 1000));
}

}  // namespace
