/*
 * Checks carpets on a real board: how the layer count follows the level data, how hits take layers
 * off, and when the target count drops. Three carpets lie side by side, so the test also sees the
 * links between neighbours being made and then cleared when the middle one goes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "match/pieces/obstacles/CarpetLayer.h"
#include "match/pieces/obstacles/ObsCarpet.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsCarpet;

class CarpetTest : public test::ObstacleBoardTest {
protected:
    // Goes through the cell's whole obstacle list, so it finds a carpet that lies under something
    // else; null when there is none.
    ObsCarpet* CarpetAt(int col, int row) const {
        for (game::BoardObstacle* o : At(col, row)->obstacles)
            if (auto* c = dynamic_cast<ObsCarpet*>(o)) return c;
        return nullptr;
    }
    // The lookup result is dereferenced unchecked, so the id must be among the level's targets.
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
};

TEST_F(CarpetTest, ACarpetLosesALayerPerHitAndCountsOnlyWhenItGoes) {
    // (3, 3) is cell 25, (4, 3) cell 26 under a diamond; layers above the three displays are cut.
    BuildWith(test::kBoard, 7, R"({"2101": 3, "1006": 99})",
              R"({"25": [{"ID": 2101, "layerNum": 3}], "26": [{"ID": 2101, "layerNum": 5}], "24": [{"ID": 2101}]})",
              {{26, 1201}});
    ObsCarpet* carpet = CarpetAt(3, 3);
    ASSERT_NE(carpet, nullptr);
    EXPECT_EQ(CarpetAt(4, 3)->LayerCount(), 3) << "cut down to its displays";
    // The neighbour slots form a 3 × 3 block read row by row, so 3 is left and 5 is right.
    EXPECT_NE(carpet->aroundCarpets[3], nullptr) << "joined with the carpet at its left";
    EXPECT_NE(carpet->aroundCarpets[5], nullptr) << "and at its right";
    for (int hit = 1; hit <= 3; ++hit) {
        At(3, 3)->DestroyBlock(false, -1, 700 + hit, false);
        // The target starts at 3 and stays there for two hits; the third removes the carpet and
        // leaves 2.
        EXPECT_EQ(Left(2101), hit < 3 ? 3 : 2) << "hit " << hit;
        if (hit < 3) {
            EXPECT_EQ(carpet->LayerCount(), 3 - hit);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(carpet->carpetLayers[static_cast<std::size_t>(k)]->gameObject()->activeSelf(), k < 3 - hit);
        }
    }
    EXPECT_EQ(CarpetAt(3, 3), nullptr);
    EXPECT_EQ(CarpetAt(2, 3)->aroundCarpets[5], nullptr) << "the neighbour forgot it";
    At(4, 3)->DestroyBlock(false, -1, 710, false);
    EXPECT_EQ(CarpetAt(4, 3)->LayerCount(), 3) << "a diamond on the cell turns the hit away";
}

}  // namespace
