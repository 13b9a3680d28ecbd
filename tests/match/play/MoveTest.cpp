/*
 * Plays a shipped level through touch input and checks what a swipe costs and sets off. The tests
 * search the live board for a swap that the match finder accepts, turn it into touches at screen
 * positions, then step frames until the board is stable and full again. Steps, status and pieces
 * are read from the level manager, while signals are counted in the fixture's event list. A level
 * must be loaded and shown before a swap is searched or a touch is sent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/SpriteAtlas.h"
#include "match/board/CombineManager.h"
#include "match/pieces/Item.h"
#include "match/play/LevelManager.h"
#include "tests/app/PlayerFixture.h"
#include "tests/match/play/MatchScene.h"

namespace {

using engine::TouchPhase;
using game::GameState;
using game::Square;

/// The shipped piece templates and pool settings in place of the probes: a
/// content level is played by touches alone.
class MoveTest : public test::MatchSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        test::RegisterPlayerOnce();
        test::CopyShippedMatchContent(res.Path() / "Resources");
        engine::SpriteAtlas::RegisterResourceLoader();
    }

    /// A swap of two neighbours that makes a match: (from, to).
    std::optional<std::pair<Square*, Square*>> FindMove() const {
        auto& finder = game::CombineManager::Ins();
        for (Square* from : lm->field->nonEmtpySquares) {
            if (!from->Item() || !from->CanGoOutAndTouch()) continue;
            // Right and bottom are enough: a pair is met from its left or upper square, so looking
            // the other way would only test it twice.
            for (Square* to : {from->GetNeighborRight(), from->GetNeighborBottom()}) {
                if (!to || to->isSqNone || !to->Item() || !to->CanGoOutAndTouch()) continue;
                // The swap is judged from both ends, since either piece may complete a match in
                // its new place.
                if (finder.GetMatchCombine(to, false, true, from).shapeType != game::ShapeType::None ||
                    finder.GetMatchCombine(from, false, true, to).shapeType != game::ShapeType::None)
                    return std::make_pair(from, to);
            }
        }
        return std::nullopt;
    }
    /// Press on `from`, drag most of a cell towards `to`, release.
    void Swipe(Square* from, Square* to) {
        const glm::vec2 a = ScreenOfCell(from->col, from->row);
        const glm::vec2 b = ScreenOfCell(to->col, to->row);
        Touch(TouchPhase::Began, a);
        // The drag stops at 0.6 of the way, so for cells 100 pixels apart it covers 60. The
        // release happens at the same point and adds no motion.
        Touch(TouchPhase::Moved, a + (b - a) * 0.6f);
        Touch(TouchPhase::Ended, a + (b - a) * 0.6f);
    }
    bool Full() const {
        for (Square* sq : lm->field->nonEmtpySquares)
            if (!sq->Item()) return false;
        return true;
    }
    int Count(const std::string& event) const {
        int n = 0;
        // The comparison adds 1 or 0 and needs the whole text to match, brackets included.
        for (const std::string& e : events) n += e == event;
        return n;
    }
};

TEST_F(MoveTest, SwipesPlayWholeMovesOnAContentLevel) {
    ASSERT_TRUE(Load(1));
    Show();
    ASSERT_EQ(lm->GameStatus(), GameState::Playing);
    // Events from loading are dropped so that the counts below start at zero and equal the move
    // number.
    events.clear();
    const int targetsBefore = *lm->levelTargets->Find(1001) + *lm->levelTargets->Find(1002);
    for (int move = 1; move <= 3; ++move) {
        SCOPED_TRACE("move " + std::to_string(move));
        // Each move changes the board, so the next swap has to be searched afresh.
        const auto found = FindMove();
        ASSERT_TRUE(found.has_value());
        Swipe(found->first, found->second);
        EXPECT_EQ(lm->curUseSteps, move);
        EXPECT_EQ(lm->limitStep, 25 - move);
        EXPECT_EQ(Count("RefreshStep[]"), move);
        // The wait ends early once the board is stable and full, but it can also run out after 600
        // frames, so both conditions are asserted again below.
        for (int i = 0; i < 600 && !(lm->IsBoardStable(true) && Full()); ++i) Frames(1);
        EXPECT_TRUE(lm->IsBoardStable(true));
        EXPECT_TRUE(Full()) << "the destroyed pieces were refilled";
    }
    EXPECT_GE(Count("RoundOver[]"), 2) << "each new move closes the previous round";
    // Cascades and matches of the target colours count down the targets.
    const int targetsAfter = *lm->levelTargets->Find(1001) + *lm->levelTargets->Find(1002);
    // Equality is allowed because the moves found may touch neither colour.
    EXPECT_LE(targetsAfter, targetsBefore);
}

TEST_F(MoveTest, ASwipeWithoutAMatchCostsNothingAndAPausedBoardIgnoresSwipes) {
    ASSERT_TRUE(Load(1));
    Show();
    // The swap must be one that would match; otherwise zero used steps would not show that the
    // pause held it back.
    const auto found = FindMove();
    ASSERT_TRUE(found.has_value());
    lm->SetGameStatus(GameState::Pause);
    Swipe(found->first, found->second);
    Frames(60);
    EXPECT_EQ(lm->curUseSteps, 0);
    lm->SetGameStatus(GameState::Playing);
    // A piece tapped in place is no move either.
    Touch(TouchPhase::Began, ScreenOfCell(found->first->col, found->first->row));
    Touch(TouchPhase::Ended, ScreenOfCell(found->first->col, found->first->row));
    Frames(60);
    EXPECT_EQ(lm->curUseSteps, 0);
    EXPECT_TRUE(lm->IsBoardStable(true));
}

TEST_F(MoveTest, StreakRewardsFlyOntoTheBoardAndThenPlayStarts) {
    records->UserInfo()->SetStreakTimes(1);  // rewards 7 and 8
    ASSERT_TRUE(Load(1));
    Show();
    EXPECT_EQ(lm->GameStatus(), GameState::AddPreProp);
    EXPECT_EQ(Count("ShowStreakReward[]"), 1);
    engine::GameObject* slots = engine::GameObject::Create("RewardRoot");
    for (const char* name : {"slot1", "slot2"})
        engine::GameObject::Create(name)->transform()->SetParent(slots->transform(), false);
    lm->AddStreakRewardToBoard(slots->transform());
    EXPECT_EQ(lm->GameStatus(), GameState::AddPreProp) << "until the icons land";
    // The wait is bounded, so icons that do not land fail the next check instead of hanging the
    // test.
    for (int i = 0; i < 600 && lm->GameStatus() != GameState::Playing; ++i) Frames(1);
    EXPECT_EQ(lm->GameStatus(), GameState::Playing);
    int lineBombs = 0;
    for (Square* sq : lm->field->nonEmtpySquares)
        if (sq->Item() && (sq->Item()->elementIntId == 1102 || sq->Item()->elementIntId == 1103)) ++lineBombs;
    EXPECT_EQ(lineBombs, 1) << "the line prop";
}

}  // namespace
