/*
 * Drives the level controller by synthetic touches and checks what reaches the piece under the
 * finger. A touch is given in screen coordinates taken from the board camera, put into the
 * engine's input and handled in the frame that follows. The controller then calls the ProbePiece,
 * which counts the calls, or dispatches an event, which ends up in `events`. The later tests skip
 * touch and call the step, combo and highlight methods directly. Time passes only through frames,
 * so taps, waits and delays are all measured in frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "match/play/LevelManager.h"
#include "tests/match/play/MatchScene.h"

namespace {

using engine::TouchPhase;
using game::GameState;

/// Level 1 loaded and shown (the state is Playing); touches go through the
/// engine's input onto the board camera.
class InputTest : public test::MatchSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        ASSERT_TRUE(Load(1));
        Show();
        ASSERT_EQ(lm->GameStatus(), GameState::Playing);
        // Loading and showing already dispatched events; dropping them here lets the counts below
        // cover only what the test itself causes.
        events.clear();
    }
    /// Press on cell (col, row) and release `drift` board units to the right.
    void Tap(int col, int row, float drift = 0.0f) {
        const glm::vec2 at = ScreenOfCell(col, row);
        Touch(TouchPhase::Began, at);
        // Each Touch runs one frame, so a Tap takes two. Tests that time taps must subtract these
        // two frames from their waits.
        Touch(TouchPhase::Ended, at + glm::vec2(ScreenUnits(drift), 0.0f));
    }
    // Compares the whole text with its bracketed arguments, so "UseGameProp[true]" does not count
    // a dispatch that carries false.
    int Count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) n += e == event;
        return n;
    }
};

TEST_F(InputTest, APressArmsThePieceAndAReleaseInPlaceTapsIt) {
    test::ProbePiece* piece = PieceAt(3, 3);
    ASSERT_NE(piece, nullptr);
    Touch(TouchPhase::Began, ScreenOfCell(3, 3));
    EXPECT_EQ(piece->presses, 1);
    EXPECT_TRUE(piece->dragThis);
    EXPECT_EQ(lm->lastTouchedItem.Get(), piece);
    // The controller keeps the touch in board coordinates: the press went in as a screen point and
    // must come back as the piece's world x.
    EXPECT_NEAR(lm->mousePos.x, piece->transform()->position().x, 1e-3f);
    Touch(TouchPhase::Moved, ScreenOfCell(3, 3));
    Touch(TouchPhase::Ended, ScreenOfCell(3, 3));
    EXPECT_EQ(piece->releases, 1);
    EXPECT_FALSE(piece->dragThis);
    EXPECT_EQ(piece->taps, 1);
    EXPECT_EQ(lm->lastTouchedItem.Get(), nullptr);

    // Below the move distance a release is a tap; at it, a swipe (the screen
    // round trip blurs the last digits of the distance).
    struct Case {
        float drift;
        int taps;
    };
    for (const Case& c : {Case{0.09f, 1}, Case{0.101f, 0}, Case{0.5f, 0}}) {
        SCOPED_TRACE(c.drift);
        test::ProbePiece* other = PieceAt(1, 5);
        // 30 frames are 0.5 s. Without the wait, the tap of the previous case could pair with this
        // one and raise doubleTaps, which is not reset between cases and must stay 0.
        Frames(30);  // out of the double-tap window
        const int before = other->taps;
        Tap(1, 5, c.drift);
        EXPECT_EQ(other->taps - before, c.taps);
        EXPECT_EQ(other->doubleTaps, 0);
    }
}

TEST_F(InputTest, DoubleTapsCountFromTheFirstTapOfThePair) {
    struct Case {
        int framesToSecond;
        int framesToThird;  // after the second
        int taps;
        int doubleTaps;
    };
    // 60 frames a second: 12 frames are 0.2 s.
    const Case cases[] = {
        {12, -1, 1, 1},  // 0.2 s apart: one tap, one double tap
        {13, -1, 2, 0},  // past the window: two taps
        {6, 3, 1, 2},    // third 0.15 s after the first: double again
        {6, 12, 2, 1},   // third 0.3 s after the first, 0.1 s after the second: a single tap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.framesToSecond) + "/" + std::to_string(c.framesToThird));
        Frames(60);
        test::ProbePiece* piece = PieceAt(4, 4);
        piece->taps = piece->doubleTaps = 0;
        Tap(4, 4);
        // Ten idle frames plus the two of the next Tap put the releases 12 frames apart for the
        // first row. In the row {6, 3} the waits are 4 and 1, so the third release comes 6 + 3 = 9
        // frames after the first.
        Frames(c.framesToSecond - 2);
        Tap(4, 4);
        if (c.framesToThird >= 0) {
            Frames(c.framesToThird - 2);
            Tap(4, 4);
        }
        EXPECT_EQ(piece->taps, c.taps);
        EXPECT_EQ(piece->doubleTaps, c.doubleTaps);
    }
}

TEST_F(InputTest, TouchesOutsideTheTouchStatesOrWhileBlockedDoNothing) {
    struct Case {
        GameState state;
        bool block;
    };
    // The first four cases keep touch unblocked, so the state alone must stop the tap. The last is
    // in Playing, so there only the block can.
    for (const Case& c :
         {Case{GameState::Pause, false}, Case{GameState::PreFailed, false}, Case{GameState::AddPreProp, false},
          Case{GameState::Win, false}, Case{GameState::Playing, true}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        lm->SetGameStatus(c.state);
        lm->SetBlockTouch(c.block);
        test::ProbePiece* piece = PieceAt(2, 2);
        Tap(2, 2);
        EXPECT_EQ(piece->presses + piece->releases + piece->taps, 0);
        EXPECT_EQ(lm->lastTouchedItem.Get(), nullptr);
    }
}

TEST_F(InputTest, WithAPropChosenPressesArmNothingAndEmptySpaceAsksForTheProp) {
    // The prop id is set before the state, so it is in place when the state change is announced
    // and when the touch arrives.
    lm->selectPropId = 11;
    lm->SetGameStatus(GameState::UseGameProp);
    test::ProbePiece* piece = PieceAt(3, 2);
    Touch(TouchPhase::Began, ScreenOfCell(3, 2));
    EXPECT_EQ(piece->presses, 0);
    EXPECT_FALSE(piece->dragThis);
    Touch(TouchPhase::Ended, ScreenOfCell(3, 2));
    EXPECT_EQ(piece->taps, 0) << "the prop, not the piece's own tap";
    EXPECT_TRUE(log.Contains("click element"));

    // Three units left of the first cell's centre lies well outside its half-unit width, so no
    // piece is hit.
    const glm::vec2 outside = ScreenOfCell(0, 0) - glm::vec2(ScreenUnits(3.0f), 0.0f);
    // Lifts a block that the prop use above may have left, which would swallow the next touch.
    lm->SetBlockTouch(false);
    events.clear();
    Touch(TouchPhase::Began, outside);
    Touch(TouchPhase::Ended, outside);
    EXPECT_EQ(Count("UseGameProp[true]"), 1);
    EXPECT_TRUE(log.Contains("onclick spaceUseGameProp"));
    lm->SetGameStatus(GameState::Tutorial);
    events.clear();
    Touch(TouchPhase::Began, outside);
    EXPECT_EQ(Count("UseGameProp[true]"), 0);
}

TEST_F(InputTest, MovesCountOpenRoundsAndPlaceWaitingProps) {
    const int start = lm->limitStep;
    lm->waitStepToAddProp = true;
    lm->prevLevelProps = {9};
    // The waiting prop takes the place of the round end here: the step is charged and the state
    // changes, but RoundOver is not sent. Events are not cleared in this test, so the later counts
    // are running totals.
    lm->ReduceStep(true);
    EXPECT_EQ(lm->limitStep, start - 1);
    EXPECT_EQ(lm->curUseSteps, 1);
    EXPECT_FALSE(lm->waitStepToAddProp);
    EXPECT_EQ(lm->GameStatus(), GameState::AddPreProp) << "the waiting props are placed";
    EXPECT_TRUE(lm->roundStarted);
    EXPECT_TRUE(lm->attackBlindBox);
    EXPECT_EQ(Count("RoundOver[]"), 0);
    lm->SetDropMatchTimes(4);
    lm->ReduceStep(false);  // bonus time opens no round
    EXPECT_EQ(lm->DropMatchTimes(), 0);
    EXPECT_EQ(Count("RoundOver[]"), 0);
    // With no prop waiting, this counted step does end the round. It is the third call, hence
    // three RefreshStep events and three used steps, bonus step included.
    lm->ReduceStep(true);
    EXPECT_EQ(Count("RoundOver[]"), 1);
    EXPECT_EQ(Count("RefreshStep[]"), 3);
    EXPECT_EQ(lm->curUseSteps, 3);
}

TEST_F(InputTest, CombosFallBackAfterTheirLastChangeAndTheHighlightMovesTheCamera) {
    lm->SetComboTimes(2);
    Frames(60);
    // A change restarts the delay. At the next check 120 frames have passed since the first change
    // but only 60 since this one, so the combo still stands; 100 frames after it, the combo is
    // gone.
    lm->SetComboTimes(lm->ComboTimes() + 1);
    Frames(60);
    EXPECT_EQ(lm->ComboTimes(), 3) << "1 s after the last change";
    Frames(40);
    EXPECT_EQ(lm->ComboTimes(), 0);

    engine::Camera* ui = engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>();
    ui->depth = 4.0f;
    lm->uiCamera = ui;
    lm->SetBoardHighlight(true);
    // The board camera goes one above the interface camera's depth of 4, so it draws over the
    // interface; ending the highlight puts it back to -1.
    EXPECT_FLOAT_EQ(camera->depth, 5.0f);
    lm->SetBoardHighlight(false);
    EXPECT_FLOAT_EQ(camera->depth, -1.0f);
    EXPECT_FALSE(lm->isHighlight);
}

}  // namespace
