/*
 * Times the range bomb's blast ring by ring and checks which cells it reaches, alone and combined
 * with another bomb. Boards are written as text and filled with recording pieces, bombs are put in
 * by replacing single pieces, and the real controller runs the routine. Short frames keep the
 * measured times close to the nominal ones. After the hits, each test checks that the bombs have
 * left the board and that no cell is still held busy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/ItemPackage.h"
#include "tests/match/pieces/BombFixture.h"

namespace {

// 2 ms frames; each of the routine's waits ends in the first frame at or after its time.
constexpr float kFrame = 0.002f;
// Six frames of 2 ms: each wait may end up to a frame late, and a chain of waits adds these delays
// up.
constexpr float kFrameSlack = 0.012f;

using game::ItemPackage;
using game::Square;

// The range bomb over a text board of recording pieces, under the real controller.
class RangeBombTest : public test::BombFixture {
protected:
    void SetUp() override {
        BombFixture::SetUp();
        // Comes after the base SetUp, since lm has to exist before its step limit can be set.
        lm->limitStep = 20;
    }

    // Replaces whatever the cell holds with element 1104. The cell is emptied before the old
    // object is destroyed, so it never refers to a destroyed piece.
    ItemPackage* Bomb(int col, int row) {
        Square* sq = board->At(col, row);
        if (game::BoardItem* old = sq->Item()) {
            sq->ClearItemQuietly();
            engine::DestroyImmediate(old->gameObject());
        }
        auto* bomb = dynamic_cast<ItemPackage*>(sq->GenItem(1104, false, false));
        EXPECT_NE(bomb, nullptr);
        return bomb;
    }

    int Busy() const {
        int busy = 0;
        for (Square* sq : board->field->nonEmtpySquares) busy += sq->PlayingEffects();
        return busy;
    }

    /// Steps short frames for `seconds`; the time each recording piece was first hit, by cell index.
    std::map<int, float> HitTimes(float seconds, float* releasedAt) {
        // Keyed by cell, not by piece; a cell that is never seen hit gets no entry, which is how
        // callers recognise untouched cells.
        std::map<int, float> first;
        const float start = engine::Time::time();
        bool wasBusy = false;
        for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
            Frames(1, kFrame);
            const float now = engine::Time::time() - start;
            for (Square* sq : board->field->nonEmtpySquares) {
                const auto* p = dynamic_cast<test::TestPiece*>(sq->Item());
                // Only the first sighting is stored; later frames see the same count above zero
                // and must not move the time.
                if (p && p->destroyCalls > 0 && !first.contains(sq->index)) first[sq->index] = now;
            }
            const bool busy = Busy() > 0;
            // Records the first fall from busy to idle. The caller must pass in a negative value,
            // which marks the time as not yet known.
            if (wasBusy && !busy && releasedAt && *releasedAt < 0) *releasedAt = now;
            wasBusy = wasBusy || busy;
        }
        return first;
    }
};

// Number of the square ring around the centre, the larger of the two distances: from (3, 3), the
// cell (5, 4) gives max(2, 1) = 2.
int Ring(const Square* a, int col, int row) {
    return std::max(std::abs(a->col - col), std::abs(a->row - row));
}

TEST_F(RangeBombTest, RingsHitAtTheirTimesAndTheCellsAreReleasedAfterTheLast) {
    struct Case {
        const char* what;
        int col, row;
    };
    // From the middle, rings 1 and 2 hold 24 cells; from the corner only 8 of them lie on the
    // board, which exercises the clipping at the edge.
    const Case cases[] = {{"middle", 3, 3}, {"corner", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board({"abcabca", "bcabcab", "cabcabc", "abcabca", "bcabcab", "cabcabc", "abcabca"});
        ItemPackage* bomb = Bomb(c.col, c.row);
        ASSERT_NE(bomb, nullptr);
        board->At(c.col, c.row)->DestroyItem(true, -1, -1, false);
        EXPECT_FALSE(bomb->gameObject()->activeSelf()) << "ring 0 returns the bomb to its pool at once";
        float released = -1.0f;
        const std::map<int, float> hits = HitTimes(1.0f, &released);
        // Seconds after the blast, indexed by ring; the first entry is a placeholder, as ring 0 is
        // skipped below.
        const float ringTime[] = {0.0f, 0.15f, 0.2f};
        for (Square* sq : board->field->nonEmtpySquares) {
            const int ring = Ring(sq, c.col, c.row);
            if (ring == 0) continue;
            auto it = hits.find(sq->index);
            if (ring > 2) {
                EXPECT_EQ(it, hits.end()) << "cell " << sq->index << " lies outside the 5 x 5 square";
                continue;
            }
            // Has to stop the test on a miss, because the iterator is dereferenced next.
            ASSERT_NE(it, hits.end()) << "cell " << sq->index;
            EXPECT_NEAR(it->second, ringTime[ring], kFrameSlack) << "cell " << sq->index;
        }
        // The last ring goes at 0.2 s and the cells are held 0.35 s longer, which makes 0.55 s.
        EXPECT_NEAR(released, 0.55f, kFrameSlack);
        EXPECT_FALSE(bomb->gameObject()->activeSelf());
        EXPECT_EQ(Busy(), 0);
    }
}

TEST_F(RangeBombTest, TwoRangeBombsCombineThenClearNineByNineAroundTheTarget) {
    std::vector<std::string> rows(11, "abcabcabcab");
    // Rotates row r by r mod 3 letters, so row 1 reads "bcabcabcaba". Without this, equal letters
    // would stand above each other in all columns and match by themselves.
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = rows[r].substr(r % 3) + rows[r].substr(0, r % 3);
    Board(rows);
    ItemPackage* dragged = Bomb(4, 5);
    ItemPackage* target = Bomb(5, 5);
    ASSERT_TRUE(dragged && target);
    lm->curUseSteps = 0;
    dragged->dragThis = true;
    // The swap towards the target's cell starts the combination and must cost exactly one move.
    dragged->SwitchCor(board->At(5, 5));
    EXPECT_EQ(lm->curUseSteps, 1);
    Seconds(0.12f);
    EXPECT_TRUE(target->cantDestroyByBombNow) << "guarded while the combine clip plays";
    board->At(5, 5)->DestroyItem(true, -1, -1, false);
    EXPECT_TRUE(target->gameObject()->activeSelf()) << "a hit during the clip is ignored";
    float released = -1.0f;
    // Measuring starts in the middle of the clip, so the absolute times mean little and only
    // differences are compared below.
    const std::map<int, float> hits = HitTimes(2.5f, &released);
    for (Square* sq : board->field->nonEmtpySquares) {
        const int ring = Ring(sq, 5, 5);
        // The centre and the dragged bomb's cell held bombs, not recording pieces, so they have no
        // hit of their own to compare.
        if (ring == 0 || sq == board->At(4, 5)) continue;
        // Rings up to 4 form the nine by nine square, columns and rows 1 to 9; the border of the
        // eleven by eleven board must stay untouched.
        EXPECT_EQ(hits.contains(sq->index), ring <= 4) << "cell " << sq->index;
    }
    // Ring 4 goes 0.3 s after the centre, the release 0.35 s after ring 4.
    float ring0 = 1e9f, ring4 = 0.0f;
    for (const auto& [index, at] : hits) {
        const int ring = Ring(board->field->GetSquare(index), 5, 5);
        // The centre records no hit, so its time is worked out from ring 1, which follows it by
        // 0.15 s.
        if (ring == 1) ring0 = std::min(ring0, at - 0.15f);
        if (ring == 4) ring4 = std::max(ring4, at);
    }
    EXPECT_NEAR(ring4 - ring0, 0.3f, kFrameSlack);
    // The 0.3 s to ring 4 plus the 0.35 s hold.
    EXPECT_NEAR(released - ring0, 0.65f, kFrameSlack);
    EXPECT_FALSE(dragged->gameObject()->activeSelf());
    EXPECT_FALSE(target->gameObject()->activeSelf());
    EXPECT_EQ(Busy(), 0);
}

TEST_F(RangeBombTest, RangeAndLineSweepThreeRowsAndThreeColumns) {
    // Both line bombs must clear the same cross, whichever way they would sweep alone.
    for (int lineId : {1102, 1103}) {
        SCOPED_TRACE(lineId);
        Board({"abcabca", "bcabcab", "cabcabc", "abcabca", "bcabcab", "cabcabc", "abcabca"});
        game::FieldBoard* f = board->field;
        // Sets the field's real extent by hand: 0 to 6 in both directions for the seven by seven
        // board.
        f->trueMinCol = f->trueMinRow = 0;
        f->trueMaxCol = f->trueMaxRow = 6;
        ItemPackage* range = Bomb(3, 3);
        Square* lineCell = board->At(4, 3);
        lineCell->ClearItemQuietly();
        auto* line = dynamic_cast<game::BombItem*>(lineCell->GenItem(lineId, false, false));
        ASSERT_TRUE(range && line);
        // This time the line bomb is the dragged piece, so the cross is centred on the range
        // bomb's cell (3, 3), not on (4, 3) where the drag began.
        line->dragThis = true;
        line->SwitchCor(board->At(3, 3));
        Seconds(3.0f);
        for (Square* sq : board->field->nonEmtpySquares) {
            const auto* p = dynamic_cast<test::TestPiece*>(sq->Item());
            if (!p) continue;
            // Within one row or one column of the centre, so rows 2 to 4 and columns 2 to 4:
            // column 5, row 2 is hit, while column 5, row 5 is not.
            const bool crossed = std::abs(sq->row - 3) <= 1 || std::abs(sq->col - 3) <= 1;
            EXPECT_EQ(p->destroyCalls > 0, crossed) << "cell " << sq->col << "," << sq->row;
        }
        EXPECT_FALSE(range->gameObject()->activeSelf());
        EXPECT_FALSE(line->gameObject()->activeSelf());
        EXPECT_EQ(Busy(), 0);
    }
}

}  // namespace
