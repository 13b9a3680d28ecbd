/*
 * Checks how pieces fall, spawn, pass portals and match on landing, on the real board that
 * ItemBoardTest builds. The tests disturb a cell or a piece, then run frames and watch its state
 * and drawing order, or call CheckFallingDown directly to see one step without a frame between. A
 * piece's `square` becomes the goal cell when a step starts, while its position catches up later,
 * so the two are checked apart. Rows count downwards and world y grows upwards, so a fall raises
 * the row and lowers y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "tests/match/board/TextBoard.h"
#include "tests/match/pieces/ItemBoard.h"

namespace {

using game::Item;

class ItemFallTest : public test::ItemBoardTest {};

// Frames(1) is taken to advance by this much, and the speed checks depend on it.
constexpr float kDt = 1.0f / 60.0f;

TEST_F(ItemFallTest, APieceFallsSeveralCellsWithoutStoppingAndAccelerates) {
    Build(test::kBoard, 7);
    Item* piece = ItemAt(3, 3);
    for (int row = 4; row <= 6; ++row) At(3, row)->DestroyItem(-1, false);  // three bomb hits below it
    std::vector<float> ys;
    std::vector<float> speeds;
    // `falling` may not be set yet when the loop begins, so the `ys.empty()` part keeps it going
    // until the first move; after that it runs until the landing. The cap of 120 frames ends it if
    // the piece never lands.
    for (int i = 0; i < 120 && (piece->falling || ys.empty()); ++i) {
        Frames(1);
        // Only frames with real movement are sampled, since a wait before the fall or the stop at
        // its end would break the check of steady growth.
        if (piece->isDoingFall && !piece->stopingFall) {
            ys.push_back(Pos(piece).y);
            speeds.push_back(piece->fallSpeed);
        }
    }
    // With too few samples the loop below could pass without checking anything.
    ASSERT_GT(ys.size(), 10u);
    // A step moves in the frame it starts: where one cell step follows another,
    // both move in that frame and the speed grows twice.
    int doubled = 0;
    // Stops one short of the last sample, so each step checked is followed by another moving
    // frame.
    for (std::size_t i = 1; i + 1 < ys.size(); ++i) {
        EXPECT_LT(ys[i], ys[i - 1]) << "it moves every frame, frame " << i;
        const float grown = speeds[i] - speeds[i - 1];
        // A single step adds 10 / 60 ≈ 0.167 and a double one 20 / 60 ≈ 0.333, far enough apart
        // for the tolerance of 0.001.
        if (std::fabs(grown - 20.0f * kDt) < 1e-3f) {
            ++doubled;
        } else {
            EXPECT_NEAR(grown, 10.0f * kDt, 1e-3f) << "10 units/s², frame " << i;
        }
    }
    // Row 3 to row 6 is three cell steps, which leaves two joins between them.
    EXPECT_EQ(doubled, 2) << "the steps into the second and third cell";
    EXPECT_EQ(piece->square, At(3, 6));
    EXPECT_EQ(Pos(piece), Pos(At(3, 6))) << "it lands on its cell";
    EXPECT_FLOAT_EQ(piece->fallSpeed, 1.0f) << "back to minSpeed";
    // Five seconds let the column refill from the top and any matches play out.
    Frames(300);
    EXPECT_TRUE(Settled());
    EXPECT_FALSE(piece->anim->GetBool("falling"));
}

TEST_F(ItemFallTest, AFallStepMovesInTheFrameItStarts) {
    Build(test::kBoard, 7);
    // A frame has to run first: with a deltaTime of zero the checks below would say nothing.
    Frames(1);
    Item* piece = ItemAt(2, 5);
    ItemAt(2, 6)->DestroyBehaviour();  // the cell below empties at once
    const float y0 = Pos(piece).y;
    const float dt = engine::Time::deltaTime();
    ASSERT_GT(dt, 0.0f);
    ASSERT_TRUE(piece->CheckFallingDown(0.0f));
    // The speed grows before the move uses it. With dt = 1/60 it becomes about 1.167, and the
    // piece drops 1.167 / 60 ≈ 0.019 within this very call.
    EXPECT_FLOAT_EQ(piece->fallSpeed, 1.0f + 10.0f * dt);
    EXPECT_NEAR(Pos(piece).y, y0 - piece->fallSpeed * dt, 1e-5f) << "moved before any further frame";
}

TEST_F(ItemFallTest, APieceSpawnedAboveTheBoardIsMaskedUntilItEntersItsCell) {
    Build(test::kBoard, 7);
    Item* old = ItemAt(5, 0);
    At(5, 0)->DestroyItem(-1, false);
    Item* spawned = nullptr;
    // While the cell is empty ItemAt gives null and the loop goes on. `old` is only compared and
    // never read, since that piece may be gone.
    for (int i = 0; i < 60 && !spawned; ++i) {
        Frames(1);
        if (ItemAt(5, 0) != old) spawned = ItemAt(5, 0);
    }
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->JustCreatedItem());
    EXPECT_GT(Pos(spawned).y, Pos(At(5, 0)).y);
    auto* sprite = spawned->gameObject()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->sortingLayerName, "Item mask");
    EXPECT_EQ(sprite->sortingOrder, 5);
    Frames(120);
    EXPECT_FALSE(spawned->JustCreatedItem());
    EXPECT_EQ(sprite->sortingLayerName, "Default");
    EXPECT_TRUE(Settled());
}

TEST_F(ItemFallTest, ACellUnderAHoleIsFilledDiagonallyFromTheLeftFirst) {
    std::vector<std::string> board = test::kBoard;
    // The hole at (3, 5) cuts (3, 6) off from above, which leaves (2, 5) and (4, 5) to feed it
    // diagonally.
    board[5] = "cda#cda";
    Build(board, 7);
    Item* left = ItemAt(2, 5);
    Item* right = ItemAt(4, 5);
    auto* sprite = left->gameObject()->GetComponent<engine::SpriteRenderer>();
    const int order = sprite->sortingOrder;
    // If the resting order were already 5, seeing 5 during the step would prove nothing.
    ASSERT_NE(order, 5);
    At(3, 6)->DestroyItem(-1, false);
    bool sawSideOrder = false;
    // The first loop waits for the step to begin, which is when `square` changes; the second
    // samples the drawing order until the fall ends.
    for (int i = 0; i < 60 && left->square != At(3, 6); ++i) Frames(1);
    for (int i = 0; i < 30 && left->isDoingFall; ++i) {
        if (left->curFallDire == glm::ivec2(1, 1) && sprite->sortingOrder == 5) sawSideOrder = true;
        Frames(1);
    }
    EXPECT_EQ(left->square, At(3, 6)) << "below-left goes first";
    EXPECT_TRUE(sawSideOrder) << "drawn at order 5 during the sideways step";
    EXPECT_EQ(right->square, At(4, 5));
    Frames(300);
    EXPECT_TRUE(Settled());
    EXPECT_EQ(sprite->sortingOrder, order);
}

TEST_F(ItemFallTest, ALockedOrTurningPieceDoesNotStartAFall) {
    Build(test::kBoard, 7);
    Item* piece = ItemAt(2, 5);
    At(2, 6)->DestroyItem(-1, false);
    piece->locked = true;
    Frames(30);
    EXPECT_EQ(piece->square, At(2, 5)) << "a locked piece stays";
    // From here no frame runs between the flag changes, so the piece cannot start by itself before
    // the last call finds both flags clear and succeeds.
    EXPECT_FALSE(piece->CheckFallingDown(0.0f));
    piece->locked = false;
    piece->turning = true;
    EXPECT_FALSE(piece->CheckFallingDown(0.0f));
    piece->turning = false;
    EXPECT_TRUE(piece->CheckFallingDown(0.0f));
    Frames(300);
    EXPECT_EQ(piece->square, At(2, 6));
    EXPECT_TRUE(Settled());
}

}  // namespace

namespace {

TEST_F(ItemFallTest, APieceFallingThroughAPortalComesOutOneUnitAboveTheExitMasked) {
    std::vector<std::string> board = test::kBoard;
    board[3] = "cdab#da";  // a hole at (4, 3) between the portal's ends
    Build(board, 7);
    game::Square* entrance = At(4, 2);
    game::Square* exit = At(4, 4);
    test::LinkPortal(entrance, exit);

    Item* piece = ItemAt(4, 2);
    ItemAt(4, 4)->DestroyBehaviour();  // the exit empties at once
    ASSERT_TRUE(exit->IsEmpty());
    ASSERT_TRUE(piece->CheckFallingDown(0.0f));
    // The piece belongs to the exit as soon as the step starts, and its direction stays straight
    // down although it skips the hole.
    EXPECT_EQ(piece->square, exit);
    EXPECT_EQ(piece->curFallDire, glm::ivec2(0, 1));
    // One unit above the exit, less the step's first move.
    EXPECT_NEAR(Pos(piece).y, Pos(exit).y + 1.0f - piece->fallSpeed * engine::Time::deltaTime(), 1e-4f);
    EXPECT_NEAR(Pos(piece).x, Pos(exit).x, 1e-4f);
    auto* sprite = piece->gameObject()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->sortingLayerName, "Item mask");
    // The order fits 5 − 10 × row: −35 for the exit's row 4, and plain 5 for the piece spawned at
    // row 0 in the masking test.
    EXPECT_EQ(sprite->sortingOrder, 5 - 10 * 4);
    Frames(120);
    EXPECT_EQ(Pos(piece), Pos(exit));
    EXPECT_EQ(sprite->sortingLayerName, "Default");
    EXPECT_FALSE(piece->falling);
}

}  // namespace

namespace {

TEST_F(ItemFallTest, TheLandingCheckWaitsForASameColouredNeighbourStillFalling) {
    Build(test::kBoard, 7);
    Item* neighbour = ItemAt(1, 6);  // 'b'
    // The bottom row goes from "bbdbacd" to "bbbbacd", four of a kind in columns 0 to 3. The
    // result is a different piece from the 'd' that stood there, so later steps must use the
    // returned pointer.
    Item* changed = ItemAt(2, 6)->ChangeItemTypeByElementID(1002);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(ItemAt(2, 6), changed) << "the new piece stands in the cell";
    EXPECT_EQ(changed->elementIntId, 1002);
    // Only the flag is set and the neighbour stays in its cell, which gives the landing check a
    // piece to wait for.
    neighbour->falling = true;
    changed->CheckCombines();
    Frames(40);  // two retries
    EXPECT_FALSE(changed->destroying) << "waits while the neighbour falls";
    // A lock here would show that the match had already claimed the row.
    EXPECT_FALSE(ItemAt(0, 6)->locked);
    neighbour->falling = false;
    // Twenty frames cover one more retry, as forty covered two.
    Frames(20);
    // Four in the bottom row: the pieces slide into a line bomb.
    EXPECT_TRUE(changed->partOfBomb || changed->destroying || !changed->gameObject()->activeSelf())
        << "matched once it landed";
    // The waiting retries must not be counted, only the one match that came of them.
    EXPECT_EQ(lm->DropMatchTimes(), 1) << "a landing match counts as a drop match";
    Frames(300);
    EXPECT_TRUE(Settled());
}

}  // namespace

namespace {

TEST_F(ItemFallTest, NoPieceSlidesDiagonallyIntoACellThatCanBeFedStraight) {
    Build(test::kBoard, 7);
    // (3, 6) emptied: the piece above it can come straight down.
    game::BoardItem* gone = At(3, 6)->Item();
    At(3, 6)->ClearItemQuietly();
    engine::DestroyImmediate(gone->gameObject());
    struct Case {
        int col, row;
        const game::Square* next;
    };
    // Only the piece straight above the gap may name it as its next cell; both diagonal neighbours
    // must get null.
    const Case cases[] = {{2, 5, nullptr}, {4, 5, nullptr}, {3, 5, At(3, 6)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(ItemAt(c.col, c.row)->GetNextEmptySquare(), c.next);
    }

    // Played out: the column moves down and nothing ever steps sideways.
    std::vector<Item*> pieces;
    for (game::Square* sq : field->nonEmtpySquares)
        if (Item* item = ItemAt(sq->col, sq->row)) pieces.push_back(item);
    Item* above = ItemAt(3, 5);
    const std::vector<std::string> before = Text();
    // The side pieces get the first chance while the gap is still open; only then is the empty
    // cell told to look for a piece.
    for (Item* side : {ItemAt(2, 5), ItemAt(4, 5)}) side->CheckFallingDown(0.0f);
    At(3, 6)->CheckItemIsNull(false);
    bool sideways = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        for (const Item* item : pieces) sideways = sideways || item->curFallDire.x != 0;
    }
    EXPECT_FALSE(sideways);
    EXPECT_EQ(above->square, At(3, 6));
    const std::vector<std::string> after = Text();
    // Column 3 is left out because it shifts down by one row and gets a new piece on top.
    for (int r = 0; r < 7; ++r)
        for (int col : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(after[r][col], before[r][col]) << "column " << col;
    EXPECT_TRUE(Settled());
}

}  // namespace

namespace {

TEST_F(ItemFallTest, ANewPieceJoinsAColumnAlreadyFallingWithoutTheSpawnDelay) {
    Build(test::kBoard, 7);
    const game::BoardTuning& t = game::BoardHost::Current().Tuning();
    struct Case {
        const char* name;
        bool belowFalling;
        float belowDrop;  // how far under its cell the piece below is
        bool atOnce;
    };
    // A negative drop raises the piece: −0.8 puts it 0.8 above its own cell, close below the
    // spawner.
    const Case cases[] = {
        {"the piece below rests", false, 0.0f, false},
        {"the piece below falls, a cell down", true, 0.0f, false},
        {"the piece below falls just under the spawner", true, -0.8f, true},
    };
    int col = 0;
    std::vector<Item*> waiting;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own column and no frame runs between cases, so pieces made earlier are
        // still waiting out their delay when the loop ends.
        game::Square* spawner = At(col, 0);
        game::BoardItem* old = spawner->Item();
        spawner->ClearItemQuietly();
        field->AddCount(old->elementIntId, -1);
        engine::DestroyImmediate(old->gameObject());
        Item* below = ItemAt(col, 1);
        below->transform()->SetPosition(Pos(At(col, 1)) - glm::vec3(0.0f, c.belowDrop, 0.0f));
        below->falling = c.belowFalling;
        below->fallSpeed = 5.0f;
        ++col;

        auto* made = dynamic_cast<Item*>(spawner->GenItem(1001, true, false));
        ASSERT_NE(made, nullptr);
        // With 10 for `addSpeed`, a delay of 0.05 s and dt = 1/60 this is 5 − 10 × 0.0667 ≈ 4.33.
        const float speed = 5.0f - t.addSpeed * (t.fallDelay + engine::Time::deltaTime());
        // The speed follows a falling piece below even when that piece is too far down to be
        // joined at once.
        if (c.belowFalling) {
            EXPECT_FLOAT_EQ(made->fallSpeed, speed) << "a little slower than the train";
        }
        EXPECT_EQ(made->isDoingFall, c.atOnce);
        // A piece that joins is placed by the one below it, not by the spawner, so the spacing of
        // the moving column is kept.
        if (c.atOnce) {
            EXPECT_FLOAT_EQ(Pos(made).y, Pos(below).y + 1.0f + spawner->GetOffsetY(speed)) << "right above it";
        } else {
            EXPECT_FLOAT_EQ(Pos(made).y, Pos(spawner).y + t.squareWidth) << "one cell above the spawner";
            waiting.push_back(made);
        }
    }
    // Four frames are about 0.067 s, while three would only just reach the delay.
    Frames(4);  // past the 0.05 s delay
    for (const Item* made : waiting) EXPECT_TRUE(made->isDoingFall);
}

TEST_F(ItemFallTest, ASpawnerRedrawsAtMostNineTimesForAColourAlreadyTwiceOnTheBoard) {
    // One cell: no colour is ever twice on the board, so every draw asks for
    // another and the tenth is kept.
    Build({"a"}, 7);
    game::Square* sq = At(0, 0);
    // Several seeds are tried because with a single one the tenth draw could equal an earlier one
    // by luck and hide a wrong number of draws.
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        game::BoardItem* old = sq->Item();
        ASSERT_NE(old, nullptr);
        sq->ClearItemQuietly();
        // The piece is removed by hand, so the count is lowered by hand too. A colour left over
        // from earlier seeds could otherwise count as twice on the board and end the redraws
        // early.
        field->AddCount(old->elementIntId, -1);
        engine::DestroyImmediate(old->gameObject());
        sq->SetRandomSeed(seed);
        std::vector<int> draws;
        // These ten draws are one first draw and nine redraws. After the reseed GenItem runs
        // through the same sequence, so the piece it keeps must be the last entry.
        for (int i = 0; i < 10; ++i) draws.push_back(sq->GetRandomGenId(sq->dropRule, false));
        sq->SetRandomSeed(seed);
        sq->GenItem();
        ASSERT_NE(sq->Item(), nullptr);
        EXPECT_EQ(sq->Item()->elementIntId, draws.back());
    }
}

}  // namespace
