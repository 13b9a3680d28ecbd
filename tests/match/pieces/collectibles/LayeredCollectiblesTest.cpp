/*
 * Covers collectibles that take several steps to go: a vase losing layers, a cushion that bursts
 * into cotton and a coconut that splits into halves. Each test places a piece, hits its square,
 * steps frames and then counts what is left, both in the level's targets and on the board's
 * squares. A bomb's id is the third argument of DestroyItem, and hits that should count separately
 * are given different ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Player.h"
#include "match/pieces/collectibles/ItemCoconut.h"
#include "match/pieces/collectibles/ItemCushion.h"
#include "match/pieces/collectibles/ItemVase.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

class LayeredCollectiblesTest : public test::ObstacleBoardTest {
protected:
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    int Count(int elemId) const {
        int n = 0;
        for (game::Square* sq : field->nonEmtpySquares)
            if (sq->Item() && sq->Item()->elementIntId == elemId) ++n;
        return n;
    }
    // Counts cotton obstacles rather than squares; the two agree while a square holds at most one.
    int CottonCells() const {
        int n = 0;
        for (game::Square* sq : field->nonEmtpySquares)
            for (const game::BoardObstacle* o : sq->obstacles) n += o->elementIntId == 2181 ? 1 : 0;
        return n;
    }
    void Again() {
        engine::Player::Reset();
        SetUp();
    }
};

TEST_F(LayeredCollectiblesTest, AVaseHasNoMoreLayersThanPicturesAndOneBombTakesOne) {
    // Cell (3, 3) is index 25.
    BuildWith(test::kBoard, 7, R"({"1251": 1, "1006": 99})", "{}", {{25, 1251}});
    auto* vase = dynamic_cast<game::ItemVase*>(ItemAt(3, 3));
    ASSERT_NE(vase, nullptr);
    vase->defalutLayerCount = 5;
    // InitData is run again to take up the changed layer count; the 5 asked for is cut to 3.
    vase->InitData();
    EXPECT_EQ(vase->LayerCount(), 3);
    At(3, 3)->DestroyItem(true, -1, 300, false);
    At(3, 3)->DestroyItem(true, -1, 300, false);
    EXPECT_EQ(vase->LayerCount(), 2) << "a second hit of the same bomb is ignored";
    At(3, 3)->SideImpace(1001);
    Frames(5);
    EXPECT_EQ(vase->LayerCount(), 1);
    EXPECT_EQ(Left(1251), 1);
    At(3, 3)->DestroyItem(true, -1, 301, false);
    Frames(30);
    EXPECT_EQ(Left(1251), 0);
    EXPECT_EQ(Count(1251), 0);
}

TEST_F(LayeredCollectiblesTest, ACushionNeedsAHitAStageAndItsBurstLaysCottonOnTheBlock) {
    // In the middle the burst covers all 3 x 3 = 9 cells; at corner (0, 0) only the 2 x 2 = 4 that
    // lie on the board.
    const struct {
        int elemId;
        int col, row;
        int hits;
        int cotton;  // cells of the 3 x 3 block on the board
    } cases[] = {{1273, 3, 3, 3, 9}, {1272, 3, 3, 2, 9}, {1271, 0, 0, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("element " + std::to_string(c.elemId));
        // Cells are numbered from 1 along each row: (3, 3) gives 3 * 7 + 3 + 1 = 25 and (0, 0)
        // gives 1.
        BuildWith(test::kBoard, 7, R"({"1271": 1, "2181": 99, "1006": 99})", "{}", {{c.row * 7 + c.col + 1, c.elemId}});
        auto* cushion = dynamic_cast<game::ItemCushion*>(ItemAt(c.col, c.row));
        ASSERT_NE(cushion, nullptr);
        // The higher stages 1273 and 1272 also report 1271, which is the id their target is kept
        // under.
        EXPECT_EQ(cushion->elementIntId, 1271);
        for (int hit = 0; hit < c.hits; ++hit) {
            EXPECT_EQ(Left(1271), 1) << "before hit " << hit + 1;
            At(c.col, c.row)->DestroyItem(true, -1, 200 + hit, false);
            Frames(40);
        }
        EXPECT_EQ(Left(1271), 0);
        EXPECT_EQ(CottonCells(), c.cotton);
        Again();
    }
}

TEST_F(LayeredCollectiblesTest, ACoconutSplitsIntoTwoHalvesThatCountWhenTheyBreak) {
    BuildWith(test::kBoard, 7, R"({"1282": 2, "1006": 99})", "{}", {{25, 1281}});
    ASSERT_NE(dynamic_cast<game::ItemCoconut*>(ItemAt(3, 3)), nullptr);
    At(3, 3)->DestroyItem(true, -1, 100, false);
    Frames(120);
    EXPECT_EQ(Count(1281), 0);
    EXPECT_EQ(Left(1282), 2) << "the coconut itself counts nothing";
    std::vector<game::Square*> halves;
    for (game::Square* sq : field->nonEmtpySquares)
        if (sq->Item() && sq->Item()->elementIntId == 1282) halves.push_back(sq);
    ASSERT_EQ(halves.size(), 2u);
    for (game::Square* sq : field->nonEmtpySquares) EXPECT_EQ(sq->PlayingEffects(), 0);
    for (std::size_t i = 0; i < halves.size(); ++i) {
        halves[i]->DestroyItem(true, -1, 110 + static_cast<int>(i), false);
        Frames(30);
        // The first half leaves 1 and the second 0.
        EXPECT_EQ(Left(1282), 1 - static_cast<int>(i));
    }
}

}  // namespace
