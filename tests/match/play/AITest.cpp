/*
 * Checks the search for moves by itself, without waiting for hints. Search hands a text board to
 * the LevelManager and calls IsExistCombineable, which refills the engine's tip lists: threeTip
 * for plain matches, bombTip for moves that make a special, and targetTip for colours the level
 * asks for. The tests then compare the moving cell, the cell it moves to and the shape. One more
 * test covers what ResetAIState clears and what it leaves alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::AI;
using game::ShapeType;

class AITest : public test::EngineTest {
protected:
    game::LevelManager* lm = nullptr;
    AI* ai = nullptr;
    game::LevelData level;

    void SetUp() override {
        EngineTest::SetUp();
        lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
        ai = engine::GameObject::Create("AI")->AddComponent<AI>();
        // The manager keeps a pointer to this member, so a test can change level.target later and
        // the next search sees it.
        lm->levelTargets = &level.target;
    }

    // The result is true for a usable move and also for a match that already lies on the board;
    // only blockCheck tells the two apart.
    bool Search(test::TextBoard& board, bool* blockCheck = nullptr) {
        lm->field = board.field;
        bool blocked = false;
        const bool found = ai->IsExistCombineable(blocked);
        if (blockCheck) *blockCheck = blocked;
        return found;
    }

    // Compares the moving cell, the centre and the shape, but not the list of matched pieces.
    static bool Has(const std::vector<game::CombineTip>& tips, game::Square* sw, game::Square* center,
                    ShapeType shape) {
        return std::any_of(tips.begin(), tips.end(), [&](const game::CombineTip& t) {
            return t.switchSquare == sw && t.center == center && t.shapeType == shape;
        });
    }
};

// The pair is (0, 0) and (1, 0). The 'a' on (3, 0) moves left into (2, 0) and completes the three.
TEST_F(AITest, PairExpansionListsTheMoveBeyondThePair) {
    test::TextBoard board({
        "aaba",
        "bcdc",
    });
    ASSERT_TRUE(Search(board));
    EXPECT_TRUE(Has(ai->threeTip, board.At(3, 0), board.At(2, 0), ShapeType::NormalThree));
    EXPECT_TRUE(ai->bombTip.empty());
}

// Three corners of the square are already 'a'. The one on (2, 1) moves left into (1, 1) and closes
// it.
TEST_F(AITest, ClosingATwoByTwoIsASpecialMove) {
    test::TextBoard board({
        "aabc",
        "acab",
        "bdcd",
    });
    ASSERT_TRUE(Search(board));
    EXPECT_TRUE(Has(ai->bombTip, board.At(2, 1), board.At(1, 1), ShapeType::FieldGlyph));
}

TEST_F(AITest, GapMoveFromAboveTheMiddle) {
    test::TextBoard board({
        "bac",
        "aca",
        "cbd",
    });
    ASSERT_TRUE(Search(board));
    ASSERT_EQ(ai->threeTip.size(), 1u);
    EXPECT_EQ(ai->threeTip[0].switchSquare, board.At(1, 0));
    EXPECT_EQ(ai->threeTip[0].center, board.At(1, 1));
    // Cells count from 1 along the rows of three: (1, 0) is 2 and (1, 1) is 5. The waiting pieces
    // 4 and 6 are listed before the centre.
    EXPECT_EQ(ai->threeTip[0].ToString(), "[type:NormalThree,switch:2,center:5,[4,6,5]]");
}

TEST_F(AITest, AMatchLyingOnTheBoardIsResolvedFirst) {
    test::TextBoard board({"aaab", "bcdc"});
    bool blockCheck = false;
    EXPECT_TRUE(Search(board, &blockCheck));
    EXPECT_TRUE(blockCheck);
}

// Both boards have the same shape, so a plain tip exists each time and only the target list tells
// 1001 from 1006.
TEST_F(AITest, TargetTipsOnlyForColoursOneToFive) {
    for (int target : {1001, 1006}) {
        SCOPED_TRACE(target);
        test::TextBoard board({"ffbf", "bcdc"});  // colour 5 is element 1006
        test::TextBoard other({"aaba", "bcdc"});
        level.target = {};
        level.target.Set(target, 3);
        ASSERT_TRUE(Search(target == 1006 ? board : other));
        EXPECT_FALSE(ai->threeTip.empty());
        EXPECT_EQ(ai->targetTip.empty(), target == 1006);
    }
}

TEST_F(AITest, SpecialsAndLoneRainbows) {
    test::TextBoard board({"abcd", "cdab"});
    board.At(0, 0)->Item()->isBomb = true;
    board.At(0, 0)->Item()->isNormalItem = false;
    board.At(0, 0)->Item()->elementIntId = 1104;
    EXPECT_TRUE(Search(board)) << "a usable special is a move";
    EXPECT_TRUE(ai->threeTip.empty());

    // The same piece changes only its id; isBomb stays set, so the id alone decides whether it can
    // be used.
    board.At(0, 0)->Item()->elementIntId = 1105;
    EXPECT_FALSE(Search(board)) << "a lone rainbow is not";
    EXPECT_TRUE(ai->onlyExistRainbow);
}

TEST_F(AITest, ResetStopsTheHintAndPutsPiecesBackToTheirDefaultState) {
    test::TextBoard board({"ab"});
    lm->field = board.field;
    auto* animator = board.At(0, 0)->Item()->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Parse(
        nlohmann::json::parse(R"({"states": [{"name": "default"}, {"name": "tip", "loop": true}]})"), "piece"));
    // The state loops, so the animator would not leave it without the reset.
    animator->Play("tip", 0, 0.0f);
    ai->checking = ai->exchanging = ai->isWaitingForCheck = ai->isShowingTip = true;
    // This block is kept apart from the four flags above, and the manager's BlockTouch reports it
    // as well.
    ai->SetBlockTouchByAI(true);
    ai->ResetAIState();
    EXPECT_FALSE(ai->checking || ai->exchanging || ai->isWaitingForCheck || ai->isShowingTip);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "default");
    EXPECT_TRUE(ai->BlockTouchByAI()) << "the reset leaves the engine's own block alone";
    EXPECT_TRUE(lm->BlockTouch());
    ai->SetBlockTouchByAI(false);
    EXPECT_FALSE(lm->BlockTouch());
}

}  // namespace

namespace {

TEST_F(AITest, SpecialTipsAreListedOncePerMoveAndShapeLargestFirst) {
    // A 'b' moved up into (2, 0) makes five, found from the pairs on both
    // sides; an 'a' moved up into (7, 0) makes four.
    test::TextBoard board({"bbcbbaaea", "ddbddccad"});
    ASSERT_TRUE(Search(board));
    ASSERT_FALSE(ai->bombTip.empty());
    // The shape weighs 100 times more than the piece count, so the count only decides between tips
    // of the same shape.
    const auto key = [](const game::CombineTip& t) { return t.Count() + 100 * static_cast<int>(t.shapeType); };
    for (std::size_t i = 0; i < ai->bombTip.size(); ++i) {
        const game::CombineTip& t = ai->bombTip[i];
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_GE(key(ai->bombTip[i - 1]), key(t)) << "largest first";
        }
        // The move into (2, 0) is reached from the pair on its left and the pair on its right, and
        // must still be listed once.
        for (std::size_t k = 0; k < i; ++k) {
            const game::CombineTip& u = ai->bombTip[k];
            EXPECT_FALSE(u.switchSquare == t.switchSquare && u.center == t.center && u.shapeType == t.shapeType)
                << "listed twice";
        }
    }
    EXPECT_EQ(ai->bombTip.front().switchSquare, board.At(2, 1)) << "the five comes first";
    EXPECT_TRUE(std::any_of(ai->bombTip.begin(), ai->bombTip.end(),
                            [&](const game::CombineTip& t) { return t.switchSquare == board.At(7, 1); }));
}

}  // namespace
