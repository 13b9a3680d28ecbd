/*
 * Plays the line bombs 1102 and 1103 on a small text board whose plain pieces stay in place and
 * count their hits, so a blast can be read back as rows of digits. A test puts a bomb on a cell it
 * has emptied, sets it off or tries to by a hit, a swap or a tap, and runs frames for a fixed
 * time. It then compares the hits, the moves used and the cells still busy with effects. A new
 * board is built for each case, but the controller lives for the whole test, so its move count
 * carries over unless reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/pieces/BombItem.h"
#include "match/pieces/ItemStriped.h"
#include "tests/match/pieces/BombFixture.h"

namespace {

using game::BombItem;
using game::ItemStriped;
using game::Square;

class BombItemTest : public test::BombFixture {
protected:
    void SetUp() override {
        BombFixture::SetUp();
        // `lm` is set only because this fixture leaves `withController` true; without a controller
        // this would dereference null.
        lm->limitStep = 20;
    }

    /// A line bomb of `elemId` from its pool on the (emptied) cell.
    ItemStriped* Bomb(int col, int row, int elemId) {
        Square* sq = Empty(col, row);
        auto* bomb = dynamic_cast<ItemStriped*>(sq->GenItem(elemId, false, false));
        // A wrong type only records a failure and returns null, so callers assert the result
        // before they use it.
        EXPECT_NE(bomb, nullptr);
        return bomb;
    }
    Square* Empty(int col, int row) {
        Square* sq = board->At(col, row);
        // The piece is read before the cell lets go of it, and the cell lets go before the object
        // is destroyed, so the square never points at a dead piece.
        if (game::BoardItem* old = sq->Item()) {
            sq->ClearItemQuietly();
            engine::DestroyImmediate(old->gameObject());
        }
        return sq;
    }

    /// Hit counts of the board's plain pieces, row by row ('.' no piece).
    std::vector<std::string> Hits() const {
        std::vector<std::string> rows;
        for (int r = 0; r < board->field->maxRow; ++r) {
            std::string line;
            for (int c = 0; c < board->field->maxCol; ++c) {
                // The cast is null for an empty cell and for a special alike, so a bomb still on
                // the board also shows as '.'. One digit holds counts up to 9.
                const auto* p = dynamic_cast<test::TestPiece*>(board->At(c, r)->Item());
                line += p ? static_cast<char>('0' + p->destroyCalls) : '.';
            }
            rows.push_back(line);
        }
        return rows;
    }
    int BusyCells() const {
        int busy = 0;
        for (Square* sq : board->field->nonEmtpySquares) busy += sq->PlayingEffects();
        return busy;
    }
    static bool Shown(const BombItem* bomb) {
        // Reads only the renderers' enabled flags, so a bomb whose object is still active can
        // count as hidden.
        for (const auto* r : bomb->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            if (r->enabled) return true;
        return false;
    }
};

// The letter follows (col + row) mod 3, so side neighbours differ and no match can add hits to
// those of a bomb. Cell (2, 2) gives 4 mod 3 = 1, a 'b'.
const std::vector<std::string> kBoard{"abcab", "bcabc", "cabca", "abcab", "bcabc"};

TEST_F(BombItemTest, FiredLineBombSweepsItsLineThenLeavesTheBoard) {
    struct Case {
        int elemId;
        std::vector<std::string> hits;
    };
    // The bomb stands at (2, 2): 1102 hits the other four cells of row 2, 1103 the other four of
    // column 2, each once. The dot is the bomb's own cell, empty once it is gone.
    const Case cases[] = {
        {1102, {"00000", "00000", "11.11", "00000", "00000"}},
        {1103, {"00100", "00100", "00.00", "00100", "00100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elemId);
        Board(kBoard);
        ItemStriped* bomb = Bomb(2, 2, c.elemId);
        ASSERT_NE(bomb, nullptr);
        EXPECT_TRUE(bomb->isBomb);
        EXPECT_EQ(bomb->IsHorizontal(), c.elemId == 1102);
        board->At(2, 2)->DestroyItem(true, -1, -1, false);
        EXPECT_TRUE(bomb->triggered);
        EXPECT_TRUE(bomb->destroying);
        EXPECT_FALSE(Shown(bomb));
        EXPECT_EQ(board->At(2, 2)->Item(), bomb);  // hidden on its cell until the sweep hits it
        Seconds(1.5f);
        EXPECT_EQ(Hits(), c.hits);
        EXPECT_FALSE(bomb->gameObject()->activeSelf());
        EXPECT_EQ(board->At(2, 2)->Item(), nullptr);
        EXPECT_EQ(BusyCells(), 0);
    }
}

TEST_F(BombItemTest, TwoLineBombsCrossThroughTheTargetCell) {
    const int pairs[][2] = {{1102, 1103}, {1102, 1102}, {1103, 1103}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair[0]) + "+" + std::to_string(pair[1]));
        Board(kBoard);
        // The controller outlives each pair's board, so the count starts again from 0 for the
        // check of exactly one move.
        lm->curUseSteps = 0;
        ItemStriped* dragged = Bomb(1, 2, pair[0]);
        ItemStriped* target = Bomb(2, 2, pair[1]);
        ASSERT_TRUE(dragged && target);
        dragged->dragThis = true;
        dragged->SwitchCor(board->At(2, 2));
        EXPECT_EQ(lm->curUseSteps, 1);
        Seconds(1.5f);
        // Each pairing gives the same cross through (2, 2), even two bombs of one direction. Row 2
        // has two dots because both (1, 2), where the dragged bomb started, and (2, 2) end up
        // empty.
        EXPECT_EQ(Hits(), (std::vector<std::string>{"00100", "00100", "1..11", "00100", "00100"}));
        EXPECT_FALSE(dragged->gameObject()->activeSelf());
        EXPECT_FALSE(target->gameObject()->activeSelf());
        EXPECT_EQ(BusyCells(), 0);
    }
}

TEST_F(BombItemTest, TapFiresAFreeSpecialForOneMove) {
    struct Case {
        const char* what;
        bool BombItem::*flag;
        bool fires;
    };
    // A null `flag` leaves the bomb free. The other rows each set one state that must block both
    // the firing and the charge for a move.
    const Case cases[] = {
        {"free", nullptr, true},
        {"locked", &BombItem::locked, false},
        {"falling", &BombItem::falling, false},
        {"sliding", &BombItem::sliding, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board(kBoard);
        lm->curUseSteps = 0;
        ItemStriped* bomb = Bomb(1, 1, 1103);
        ASSERT_NE(bomb, nullptr);
        if (c.flag) bomb->*c.flag = true;
        // DoClick returns true even when the bomb's state keeps it from firing, so its result does
        // not tell whether the bomb went off.
        EXPECT_TRUE(bomb->DoClick());
        EXPECT_EQ(bomb->triggered, c.fires);
        EXPECT_EQ(lm->curUseSteps, c.fires ? 1 : 0);
        // Lets a fired sweep finish before the next case replaces the board under it.
        Seconds(1.5f);
    }
}

TEST_F(BombItemTest, LineBombSwappedIntoAnEmptyCellFiresThereForOneMove) {
    Board(kBoard);
    ItemStriped* bomb = Bomb(1, 1, 1102);
    ASSERT_NE(bomb, nullptr);
    Square* empty = Empty(2, 1);
    bomb->dragThis = true;
    bomb->SwitchCor(empty);
    EXPECT_EQ(lm->curUseSteps, 1);
    EXPECT_EQ(empty->Item(), bomb);
    EXPECT_FALSE(bomb->triggered);  // it goes off when the slide ends
    Seconds(1.5f);
    // Row 1 shows the sweep centred on the new cell: (1, 1) is bare because the bomb left it, (2,
    // 1) because it went off there.
    EXPECT_EQ(Hits(), (std::vector<std::string>{"00000", "1..11", "00000", "00000", "00000"}));
    EXPECT_FALSE(bomb->gameObject()->activeSelf());
    EXPECT_EQ(BusyCells(), 0);
}

TEST_F(BombItemTest, PairWithAKindNotBuiltIsDroppedWithALog) {
    Board(kBoard);
    ItemStriped* bomb = Bomb(1, 1, 1102);
    ASSERT_NE(bomb, nullptr);
    Square* other = Empty(2, 1);
    // Built by hand rather than by GenItem, so the ids, the `isBomb` flag and the links both ways
    // between piece and cell are set here before the swap.
    auto* range = engine::GameObject::Create("range")->AddComponent<BombItem>();
    range->elementIntId = 1104;
    range->elementId = game::ElementID::RangeBomb;
    range->isBomb = true;
    range->square = other;
    other->SetItem(range);
    bomb->dragThis = true;
    bomb->SwitchCor(other);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no pair handling"));
    EXPECT_EQ(lm->curUseSteps, 0);
    EXPECT_FALSE(bomb->triggered);
    EXPECT_EQ(other->Item(), range);
}

TEST_F(BombItemTest, SpecialTakesItsCellBackFromAnIntruder) {
    Board(kBoard);
    ItemStriped* bomb = Bomb(3, 3, 1102);
    ASSERT_NE(bomb, nullptr);
    game::BoardItem* intruder = board->Put(board->At(3, 3), 0, true);
    // One frame is enough for the bomb to reclaim its cell, and the intruder is deactivated rather
    // than left active without one.
    Frames(1);
    EXPECT_EQ(board->At(3, 3)->Item(), bomb);
    EXPECT_FALSE(intruder->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, " is "));
}

TEST_F(BombItemTest, GuardedOrUnfiredSpecialStaysOnTheBoard) {
    Board(kBoard);
    ItemStriped* bomb = Bomb(0, 0, 1103);
    ASSERT_NE(bomb, nullptr);
    // The guard flag lets the ordinary hit pass without firing the bomb. DestroyBomb is then
    // called out of turn; with `triggered` still false it logs an error and leaves the bomb alone.
    bomb->cantDestroyByBombNow = true;
    board->At(0, 0)->DestroyItem(true, -1, -1, false);
    EXPECT_FALSE(bomb->triggered);
    bomb->DestroyBomb();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "炸弹还未触发"));
    // Half a second shows that no delayed removal follows either.
    Seconds(0.5f);
    EXPECT_TRUE(bomb->gameObject()->activeSelf());
    EXPECT_EQ(board->At(0, 0)->Item(), bomb);
}

}  // namespace
