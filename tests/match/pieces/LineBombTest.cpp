/*
 * Tests the line sweep by itself on small text boards, where recording pieces count their hits and
 * a recording host takes the place of the level flow. A sweep is drawn from the pool and started
 * on a cell; time is then advanced to just before and just after the moments that matter. Two
 * things are followed per cell: how often its piece was hit, and how many effects hold it busy.
 * The sweep must lower exactly the counts it raised, whether it runs to its end, releases early or
 * is switched off midway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/board/BoardObstacle.h"
#include "match/board/Square.h"
#include "match/pieces/StripesEffect.h"
#include "tests/match/pieces/BombFixture.h"

namespace {

using game::Square;
using game::StripesEffect;

// The sweep on its own: the level flow is a recording host.
class LineBombTest : public test::BombFixture {
protected:
    // Set in the constructor because the test framework calls SetUp only afterwards, so the
    // fixture already finds the choice made.
    LineBombTest() { withController = false; }

    // Compares whole entries, argument included, so "CheckWinLose" alone would not be found.
    bool Asked(const std::string& call) const {
        return std::find(flow->calls.begin(), flow->calls.end(), call) != flow->calls.end();
    }

    // The expectation records a failure but does not stop the test, so null can be returned and
    // callers must assert on the result before using it.
    StripesEffect* Sweep() {
        engine::GameObject* go = game::ObjectPooler::Ins()->GetPooledObject(game::PoolObjName::StripesEffect);
        EXPECT_NE(go, nullptr);
        return go ? go->GetComponent<StripesEffect>() : nullptr;
    }

    // Null for an empty cell as well as for an item that is not a recording piece.
    test::TestPiece* Piece(int col, int row) const {
        return dynamic_cast<test::TestPiece*>(board->At(col, row)->Item());
    }

    /// How often each cell of `row` was hit (−1 for a hole or no piece).
    std::vector<int> RowHits(int row) const {
        std::vector<int> hits;
        for (int c = 0; c < board->field->maxCol; ++c) {
            const test::TestPiece* p = Piece(c, row);
            hits.push_back(p ? p->destroyCalls : -1);
        }
        return hits;
    }
    std::vector<int> Busy(int row) const {
        std::vector<int> busy;
        for (int c = 0; c < board->field->maxCol; ++c) busy.push_back(board->At(c, row)->PlayingEffects());
        return busy;
    }
};

TEST_F(LineBombTest, SweepHitsEachRealCellOnceAndReleasesWhatItRaised) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int col;
        int row;
        bool hori;
        // Steps from the start to the farthest cell of the line. From column 0 of nine that is 8,
        // from column 4 it is 4 either way, and from row 1 of four it is 2, downwards.
        int maxOffset;
    };
    const Case cases[] = {
        {"first column of nine", {"abcdefabc", "bcdefabca"}, 0, 0, true, 8},
        {"holes between real cells", {"ab#cd#ef#", "bcdefabca"}, 4, 1, true, 4},
        {"column", {"abc", "bca", "cab", "abc"}, 1, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        Board(c.rows);
        StripesEffect* fx = Sweep();
        ASSERT_NE(fx, nullptr);
        fx->PlayEffect(board->At(c.col, c.row), c.hori, 77, false, false);
        EXPECT_EQ(fx->maxOffset, c.maxOffset);
        // The cells are let go after a fixed delay plus one flight step per cell of distance, so
        // an offset of 8 waits for eight steps.
        const float release = flow->tuning.stripedEffectFallDelayTime +
                              flow->tuning.stripedEffectFlyTime * static_cast<float>(c.maxOffset);
        // Stops 0.05 s before the release, when the beams must have hit the whole line but still
        // hold it.
        Seconds(release - 0.05f);
        for (Square* sq : board->field->nonEmtpySquares) {
            const bool inLine = c.hori ? sq->row == c.row : sq->col == c.col;
            const auto* piece = dynamic_cast<test::TestPiece*>(sq->Item());
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->destroyCalls, inLine ? 1 : 0) << "cell " << sq->col << "," << sq->row;
            EXPECT_EQ(sq->PlayingEffects(), inLine ? 1 : 0) << "cell " << sq->col << "," << sq->row;
            if (inLine) {
                EXPECT_TRUE(piece->lastBombArea);
            }
        }
        // Moves from 0.05 s before the release to 0.05 s after it.
        Seconds(0.1f);
        for (Square* sq : board->field->nonEmtpySquares) EXPECT_EQ(sq->PlayingEffects(), 0);
        EXPECT_TRUE(fx->attackAreaSquares.empty());
        EXPECT_FALSE(Asked("CheckWinLose lineBomb"));  // the level end is checked 0.3 s later
        Seconds(1.0f);
        EXPECT_TRUE(Asked("CheckWinLose lineBomb"));
        // Forgets this case's end check; otherwise the next case would find it in the list before
        // its own sweep asked for one.
        flow->calls.clear();
        EXPECT_FALSE(fx->gameObject()->activeSelf());  // back in its pool after the clip and trails
        for (Square* sq : board->field->nonEmtpySquares) {
            // By now a cell may be empty or hold something else, so only the recording pieces
            // still there are checked.
            if (auto* p = dynamic_cast<test::TestPiece*>(sq->Item())) {
                EXPECT_LE(p->destroyCalls, 1);
            }
        }
    }
}

TEST_F(LineBombTest, EarlyReleaseLeavesOtherEffectsBusyCounts) {
    Board({"abcdefabc"});
    flow->tuning.stripedEffectFallDelayTime = 0.0f;
    // With both times at zero the release time is 0 + 0 × 8 = 0, so the release comes at once even
    // for the longest line.
    flow->tuning.stripedEffectFlyTime = 0.0f;
    board->At(8, 0)->SetPlayingEffects(1);  // another effect still works there
    StripesEffect* fx = Sweep();
    ASSERT_NE(fx, nullptr);
    fx->PlayEffect(board->At(0, 0), true, 5, false, false);
    Seconds(1.0f);
    EXPECT_EQ(RowHits(0), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // The last cell keeps the 1 set by the other effect: the sweep may take back only its own
    // share and must not reset the count to zero.
    EXPECT_EQ(Busy(0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(LineBombTest, BeamPicksUpRugOnlyForTheCellsAfterIt) {
    struct Case {
        int rugCol;
        bool left;
        bool right;
    };
    // The sweep starts at column 3. A rug at 6 is met by the right beam only, one at 1 by the left
    // beam only, and one under the start cell by neither.
    const Case cases[] = {{6, false, true}, {1, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rugCol);
        Board({"abcdefabc"});
        auto* rug = engine::GameObject::Create("rug")->AddComponent<game::BoardObstacle>();
        board->At(c.rugCol, 0)->rug = rug;
        StripesEffect* fx = Sweep();
        ASSERT_NE(fx, nullptr);
        fx->PlayEffect(board->At(3, 0), true, 9, false, false);
        Seconds(1.0f);
        EXPECT_EQ(fx->leftSpreadable, c.left);
        EXPECT_EQ(fx->rightSpreadable, c.right);
        // Unhooks the rug hung on this cell by hand before the next case builds its board.
        board->At(c.rugCol, 0)->rug = nullptr;
    }
}

TEST_F(LineBombTest, DisabledSweepReleasesAtOnce) {
    Board({"abcde"});
    StripesEffect* fx = Sweep();
    ASSERT_NE(fx, nullptr);
    fx->PlayEffect(board->At(2, 0), true, 5, false, false);
    // Short enough to catch the sweep at work, which the next check confirms before the effect is
    // switched off.
    Seconds(0.15f);
    EXPECT_GT(board->At(2, 0)->PlayingEffects(), 0);
    // No frame runs between this and the check, so the counts must be given back during the
    // deactivation itself.
    fx->gameObject()->SetActive(false);
    EXPECT_EQ(Busy(0), (std::vector<int>{0, 0, 0, 0, 0}));
}

}  // namespace
