/*
 * Follows one rug as hits spread it over a board, checking that the data changes at once while the
 * picture and the neighbour's link come later. The board starts with two joined rugs, a hit that
 * carries the rug lays a third beside them, and the target counts the cells still to cover. Later
 * hits show which cells take no new rug.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "match/pieces/obstacles/ObsRug.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsRug;

class RugTest : public test::ObstacleBoardTest {
protected:
    ObsRug* RugAt(int col, int row) const { return dynamic_cast<ObsRug*>(At(col, row)->rug); }
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    // True only when each sprite of the rug is enabled, so a partly shown rug counts as not shown.
    static bool Shown(ObsRug* rug) {
        for (engine::SpriteRenderer* r : rug->SprRenderer())
            if (!r->enabled) return false;
        return true;
    }
};

TEST_F(RugTest, HitsCarryingTheRugSpreadItOnceACellAndItShowsAndLinksAMomentLater) {
    // Rugs at (1, 1) and (2, 1); a diamond at (5, 1).
    BuildWith(test::kBoard, 7, R"({"2201": 1, "1006": 99})", R"({"9": [{"ID": 2201}], "10": [{"ID": 2201}]})",
              {{13, 1201}});
    ObsRug* first = RugAt(1, 1);
    ObsRug* second = RugAt(2, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(At(1, 1)->obstacles.empty()) << "a rug is the cell's rug, not one of its obstacles";
    // Slot 5 of aroundCarpets is the neighbour to the right and slot 3 the one to the left, as the
    // checks on `laid` below show from the other side.
    EXPECT_EQ(first->aroundCarpets[5], second) << "rugs placed with the board join";
    // The level data asks for 1, but the board replaces that with the number of cells still to
    // cover.
    EXPECT_EQ(Left(2201), 47) << "every other cell that can be cleared is to be covered";

    At(3, 1)->DestroyItem(500, true);
    ObsRug* laid = RugAt(3, 1);
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(Left(2201), 46);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::CreateRug), 1);
    EXPECT_EQ(laid->aroundCarpets[3], second) << "it links at once";
    EXPECT_FALSE(Shown(laid));
    EXPECT_EQ(second->aroundCarpets[5], nullptr) << "its neighbour records it only once it shows";
    Frames(15);  // 0.25 s
    EXPECT_FALSE(Shown(laid));
    // 20 frames in all, about 0.33 s. Between frames 15 and 20 the rug appears and its left
    // neighbour links back to it.
    Frames(5);
    EXPECT_TRUE(Shown(laid));
    EXPECT_EQ(second->aroundCarpets[5], laid);

    // A second rug hit on a covered cell, and one on a diamond's cell, lay nothing.
    At(3, 1)->DestroyItem(501, true);
    // The diamond was fixed on cell 13, which is (5, 1) on this board of 7 columns: 7 + 5 + 1.
    At(5, 1)->DestroyItem(502, true);
    EXPECT_EQ(RugAt(3, 1), laid);
    EXPECT_EQ(RugAt(5, 1), nullptr);
    EXPECT_EQ(Left(2201), 46);

    // A rug is never hit and never a fly target.
    At(3, 1)->DestroyBlock(true, 1001, -1, false);
    Frames(10);
    EXPECT_EQ(RugAt(3, 1), laid);
    EXPECT_FALSE(laid->CanBeFlyTarget(9));
}

}  // namespace
