#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Renderer.h"
#include "match/pieces/ItemSimple.h"
#include "match/pieces/effects/SimpleItemPSCtrl.h"
#include "match/pieces/obstacles/ObsCurtain.h"
#include "tests/match/pieces/ItemBoard.h"

namespace {

using game::Item;

class ItemSimpleTest : public test::ItemBoardTest {};

TEST_F(ItemSimpleTest, TheBoardPlacesColourPiecesFromTheShippedTemplate) {
    Build(test::kBoard, 7);
    EXPECT_EQ(Text(), test::kBoard);
    Item* piece = ItemAt(1, 0);
    ASSERT_NE(dynamic_cast<game::ItemSimple*>(piece), nullptr);
    EXPECT_EQ(piece->Color(), 1);
    EXPECT_EQ(piece->BoardItem::Color(), 1) << "the match search reads the same colour";
    EXPECT_EQ(piece->elementId, game::ElementID::Normal_2);
    EXPECT_TRUE(piece->isNormalItem);
    ASSERT_NE(piece->srGuang, nullptr);
    EXPECT_EQ(piece->srGuang->color.a, 0.0f);
    ASSERT_NE(piece->anim, nullptr);
    EXPECT_TRUE(piece->anim->GetCurrentAnimatorStateInfo(0).IsName("default"));
    auto* sprite = piece->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sprite->sprite.Get());
    EXPECT_EQ(sprite->sprite.Get()->name, "item_2");
    EXPECT_FALSE(static_cast<game::ItemSimple*>(piece)->srVinyl->enabled);
}

TEST_F(ItemSimpleTest, ASwapWithoutAMatchSlidesBothPiecesBack) {
    Build(test::kBoard, 7);
    Item* a = ItemAt(4, 6);
    Item* c = ItemAt(5, 6);
    a->SwitchDirection({-0.5f, 0.02f});  // finger moved right
    EXPECT_EQ(a->switchDirection, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(At(5, 6)->Item(), a) << "cells are exchanged before anything moves";
    EXPECT_TRUE(a->IsSliding() && c->IsSliding());
    float furthest = Pos(a).x;
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        furthest = std::max(furthest, Pos(a).x);
    }
    EXPECT_NEAR(furthest, Pos(At(5, 6)).x, 0.05f) << "it reached the other cell in 0.1 s";
    EXPECT_EQ(At(4, 6)->Item(), a) << "no match: the cells are exchanged back";
    Frames(7);  // and 0.1 s back
    EXPECT_EQ(Pos(a), Pos(At(4, 6)));
    EXPECT_EQ(Pos(c), Pos(At(5, 6)));
    EXPECT_FALSE(a->IsSliding() || c->IsSliding());
    EXPECT_EQ(a->switchDirection, glm::vec2(0.0f));
    EXPECT_EQ(Text(), test::kBoard);
    EXPECT_TRUE(a->anim->GetCurrentAnimatorStateInfo(0).IsName("default"));
}

TEST_F(ItemSimpleTest, ASwapThatGoesBackCostsNoMoveAndOneThatMatchesCostsOne) {
    Build(test::kBoard, 7);
    struct Case {
        const char* name;
        int col;  // the dragged piece, swapped with its right neighbour in the bottom row
        int moves;
    };
    const Case cases[] = {{"no match: it goes back", 4, 0}, {"three 'b' in the bottom row", 2, 1}};
    int used = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int limit = lm->limitStep;
        Item* a = ItemAt(c.col, 6);
        a->SwitchDirection({-0.5f, 0.02f});  // finger moved right
        ASSERT_EQ(At(c.col + 1, 6)->Item(), a) << "the swap ran";
        Frames(30);
        used += c.moves;
        EXPECT_EQ(lm->curUseSteps, used);
        EXPECT_EQ(lm->limitStep, limit - c.moves);
    }
}

TEST_F(ItemSimpleTest, ADragDecidesOnlyOutsideTheDiagonalsAndBeyondTheMinimum) {
    Build(test::kBoard, 7);
    struct Case {
        glm::vec2 delta;
        glm::vec2 direction;
    };
    const float d45 = 0.5f;
    const Case cases[] = {
        {{0.05f, 0.05f}, {0, 0}},      // shorter than 0.1
        {{d45, d45}, {0, 0}},          // the diagonal
        {{d45 * 1.08f, d45}, {0, 0}},  // within 5 degrees of it
        {{0.5f, 0.0f}, {-1, 0}},       // finger moved left
        {{0.0f, -0.5f}, {0, 1}},       // finger moved up
        {{d45, d45 * 1.3f}, {0, -1}},  // down, outside the band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta.x) + "," + std::to_string(c.delta.y));
        Item* piece = ItemAt(3, 2);
        piece->SwitchDirection(c.delta);
        EXPECT_EQ(piece->switchDirection, c.direction);
        Frames(20);
        EXPECT_EQ(Text(), test::kBoard);
        piece->ResetDrag(nullptr);
    }
}

TEST_F(ItemSimpleTest, ADestroyedPiecePlaysItsThreePhasesAndReturnsToThePool) {
    Build(test::kBoard, 7);
    auto* piece = static_cast<game::ItemSimple*>(ItemAt(3, 6));
    const int freeBursts = test::ItemBoardTest::ActiveMembers("StoneParticles");
    EXPECT_EQ(freeBursts, 0);
    At(3, 6)->DestroyItem(false, 1002, false);
    EXPECT_TRUE(piece->Destroying());
    Frames(1);
    EXPECT_TRUE(piece->anim->GetCurrentAnimatorStateInfo(0).IsName("destroy"));
    Frames(7);  // 2/3 of 0.2 s
    EXPECT_EQ(ActiveMembers("StoneParticles"), 1) << "the burst at 2/3 of the time";
    EXPECT_TRUE(piece->gameObject()->activeSelf());
    Frames(5);
    EXPECT_FALSE(piece->gameObject()->activeSelf()) << "back in its pool";
    EXPECT_EQ(piece->square, nullptr);
    EXPECT_TRUE(piece->canBePooled);
    Frames(120);
    EXPECT_EQ(ActiveMembers("StoneParticles"), 0) << "the burst ended itself";
    EXPECT_TRUE(Settled());
}

TEST_F(ItemSimpleTest, APieceCountedForALevelTargetVanishesAtOnceWithItsBurst) {
    Build(test::kBoard, 7, R"({"1002": 10})");
    lm->targetCells[1002] = engine::Ref<engine::Transform>(engine::GameObject::Create("cell 1002")->transform());
    auto* target = static_cast<game::ItemSimple*>(ItemAt(3, 6));  // 'b' = 1002
    auto* other = static_cast<game::ItemSimple*>(ItemAt(2, 6));   // 'd'
    At(3, 6)->DestroyItem(false, 1002, false);
    At(2, 6)->DestroyItem(false, 1004, false);
    auto sprite = [](Item* piece) { return piece->gameObject()->GetComponent<engine::SpriteRenderer>(); };
    EXPECT_FALSE(sprite(target)->enabled) << "hidden at once";
    EXPECT_TRUE(sprite(other)->enabled) << "a plain piece plays its destroy first";
    EXPECT_EQ(ActiveMembers("StoneParticles"), 1) << "only the target's burst so far";
    int left = 0;
    EXPECT_TRUE(lm->TryGetTarget(1002, left));
    EXPECT_EQ(left, 9);
    Frames(13);
    EXPECT_FALSE(target->gameObject()->activeSelf());
    EXPECT_FALSE(other->gameObject()->activeSelf());
}

/// A curtain that takes or refuses what it is offered.
class TestCurtain : public game::ObsCurtain {
public:
    bool take = false;
    int offered = 0;
    bool CheckUnlock(game::BaseElement* /*item*/) override {
        ++offered;
        return take;
    }
};

TEST_F(ItemSimpleTest, ACurtainWaitingForTheColourTakesThePieceAndARefusedOneCountsForTheTarget) {
    for (bool take : {true, false}) {
        SCOPED_TRACE(take ? "taken" : "refused");
        Build(test::kBoard, 7, R"({"1002": 10})");
        lm->targetCells[1002] = engine::Ref<engine::Transform>(engine::GameObject::Create("cell")->transform());
        auto* curtain = engine::GameObject::Create("curtain")->AddComponent<TestCurtain>();
        curtain->take = take;
        curtain->obsInfo.incId = 1002;
        lm->AddCurtainToDic(curtain);
        Item* piece = ItemAt(3, 6);
        At(3, 6)->DestroyItem(false, 1002, false);
        EXPECT_EQ(curtain->offered, 1);
        EXPECT_FALSE(piece->gameObject()->GetComponent<engine::SpriteRenderer>()->enabled)
            << "taken by the curtain or counted, it vanishes at once";
        int left = 0;
        lm->TryGetTarget(1002, left);
        EXPECT_EQ(left, take ? 10 : 9) << "the level target counts only a piece the curtain refused";
        lm->RemoveCurtain(curtain);
        Frames(60);
        engine::Player::Reset();
        TearDown();
        SetUp();
    }
}

}  // namespace

namespace {

using game::Item;

/// A finger pressed on `from`, moved by `move` (world units, no camera) and lifted.
void Swipe(glm::vec3 from, glm::vec2 move) {
    const glm::vec2 start(from.x, from.y);
    engine::Input::AddTouch({0, start, {0, 0}, engine::TouchPhase::Began});
    engine::Player::Run(1, 1.0f / 60.0f);
    engine::Input::AddTouch({0, start + move * 0.5f, move * 0.5f, engine::TouchPhase::Moved});
    engine::Player::Run(1, 1.0f / 60.0f);
    engine::Input::AddTouch({0, start + move, move * 0.5f, engine::TouchPhase::Moved});
    engine::Player::Run(1, 1.0f / 60.0f);
    engine::Input::AddTouch({0, start + move, {0, 0}, engine::TouchPhase::Ended});
    engine::Player::Run(1, 1.0f / 60.0f);
}

class ItemSwipeTest : public test::ItemBoardTest {
protected:
    /// Swipes (3, 6) onto (2, 6) and runs until the board is settled; the final board.
    std::vector<std::string> PlayTheMatch(int seed, int* moves = nullptr,
                                          const std::vector<std::string>& board = test::kBoard) {
        Build(board, seed, test::kOpenTarget);
        Item* mover = ItemAt(3, 6);
        const std::vector<Item*> matched{ItemAt(0, 6), ItemAt(1, 6), mover};
        Swipe(Pos(At(3, 6)), {-0.6f, 0.0f});
        EXPECT_EQ(At(2, 6)->Item(), mover) << "the swipe swapped the pieces";
        EXPECT_EQ(lm->curUseSteps, 1) << "a swap that matches costs a move";
        for (Item* piece : matched) EXPECT_TRUE(piece->locked);
        const std::size_t members = game::ObjectPooler::Ins()->pooledObjects["NORMAL"].size();
        int frames = 0;
        while (!Settled() && frames < 900) {
            Frames(1);
            ++frames;
        }
        EXPECT_LT(frames, 900) << "the board settles";
        EXPECT_EQ(game::ObjectPooler::Ins()->pooledObjects["NORMAL"].size(), members)
            << "the refill reuses the pieces the match gave back";
        EXPECT_EQ(ActiveMembers("NORMAL"), 49);
        if (moves) *moves = lm->curUseSteps;
        return Text();
    }
};

TEST_F(ItemSwipeTest, ASwipeMatchesAndTheColumnsRefillAndCascadeUntilStable) {
    int moves = 0;
    const std::vector<std::string> first = PlayTheMatch(7, &moves);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(ActiveMembers("StoneParticles"), 0) << "every burst went back to its pool";
    EXPECT_EQ(static_cast<int>(first.size()), 7);
    for (const std::string& row : first) EXPECT_EQ(row.find('.'), std::string::npos) << "every cell refilled";
}

TEST_F(ItemSwipeTest, PiecesLandingInALineMatchAgainAsACascade) {
    // Row 5 drops into the bottom row beside the swapped 'd': "cddd..." after the fall.
    std::vector<std::string> board = test::kBoard;
    board[5] = "cddbcda";
    int moves = 0;
    PlayTheMatch(7, &moves, board);
    EXPECT_EQ(moves, 1);
    EXPECT_GE(lm->DropMatchTimes(), 1) << "a landing check destroyed a match";
}

TEST_F(ItemSwipeTest, TheSameSeedGivesTheSameOutcome) {
    const std::vector<std::string> first = PlayTheMatch(31);
    engine::Player::Reset();
    TearDown();
    SetUp();
    EXPECT_EQ(PlayTheMatch(31), first);
}

}  // namespace

namespace {

TEST_F(ItemSwipeTest, ABlockOfFourSlidesIntoItsCentreAndBecomesAFlyBomb) {
    // Swapping (1, 5) and (2, 5) squares up four 'b' in the bottom-left corner.
    std::vector<std::string> board = test::kBoard;
    board[4] = "acbdabc";
    board[5] = "bcbbcda";
    Build(board, 7, test::kOpenTarget);
    const std::vector<Item*> block{ItemAt(0, 5), ItemAt(2, 5), ItemAt(0, 6), ItemAt(1, 6)};
    engine::LogCapture log;
    Swipe(Pos(At(2, 5)), {-0.6f, 0.0f});
    EXPECT_EQ(lm->curUseSteps, 1);
    int sliding = 0;
    int frames = 0;
    while (!Settled() && frames < 900) {
        Frames(1);
        ++frames;
        int n = 0;
        for (Item* piece : block) n += piece->partOfBomb ? 1 : 0;
        sliding = std::max(sliding, n);
    }
    EXPECT_EQ(sliding, 4) << "the four pieces slid to the centre together";
    EXPECT_LT(frames, 900) << "the board settles with the special";
    EXPECT_FALSE(log.Contains("there is no"));
    for (Item* piece : block) EXPECT_FALSE(piece->partOfBomb);
    int flyBombs = 0;
    int specials = 0;
    for (game::Square* sq : field->nonEmtpySquares) {
        if (!sq->Item() || game::IsColourId(sq->Item()->elementIntId)) continue;
        ++specials;
        if (sq->Item()->elementIntId == 1101) ++flyBombs;
    }
    EXPECT_GE(flyBombs, 1) << "the block's centre became a fly bomb";
    EXPECT_EQ(ActiveMembers("NORMAL") + specials, 49);
}

}  // namespace
