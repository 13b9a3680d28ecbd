/*
 * Places collectible pieces on a 7 x 7 board and checks which hits collect them and what that does
 * to the level's targets. Hits go in through the square, either as a side impact or as a direct
 * DestroyItem call; frames are then stepped so the removal can finish before the square, the field
 * count and the remaining target are read. The lipstick is the exception, collected by reaching a
 * port rather than by a hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/PoolObjName.h"
#include "match/pieces/collectibles/DropItem.h"
#include "match/pieces/collectibles/ItemLipstick.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::DropItem;

class CollectibleTest : public test::ObstacleBoardTest {
protected:
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    // Rebuilding inside one test needs the player state cleared and SetUp called by hand, since
    // the test framework itself runs SetUp just once a test.
    void Again() {
        engine::Player::Reset();
        SetUp();
    }
};

// Cell (3, 3), index 25, holds the collectible; its target asks for two.
TEST_F(CollectibleTest, EachKindIsCollectedByTheHitsItTakes) {
    const struct {
        int elemId;
        bool bySide;
        bool byBombArea;
    } kinds[] = {{1201, true, true},  {1202, true, true}, {1241, true, true},
                 {1261, false, true}, {1291, true, true}, {1211, false, false}};
    for (const auto& k : kinds) {
        for (const bool side : {true, false}) {
            SCOPED_TRACE(std::to_string(k.elemId) + (side ? " side" : " bomb area"));
            const std::string id = std::to_string(k.elemId);
            BuildWith(test::kBoard, 7, "{\"" + id + "\": 2, \"1006\": 99}", "{}", {{25, k.elemId}});
            auto* piece = dynamic_cast<DropItem*>(At(3, 3)->Item());
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->elementIntId, k.elemId);
            if (side) {
                At(3, 3)->SideImpace(1001);
            } else {
                At(3, 3)->DestroyItem(true, -1, 700, false);
            }
            const bool collected = side ? k.bySide : k.byBombArea;
            // The flag is set within the hit itself, before a frame passes, while the square and
            // the counts are read after 30 frames.
            EXPECT_EQ(piece->destroying, collected);
            Frames(30);
            EXPECT_EQ(At(3, 3)->Item() != piece, collected);
            EXPECT_EQ(Left(k.elemId), collected ? 1 : 2);
            EXPECT_EQ(field->GetCount(k.elemId), collected ? 0 : 1);
            Again();
        }
    }
}

TEST_F(CollectibleTest, TwoMatchesBesideAPerfumeInOneFrameCollectItOnce) {
    BuildWith(test::kBoard, 7, R"({"1241": 2, "1006": 99})", "{}", {{25, 1241}});
    At(3, 3)->SideImpace(1001);
    At(3, 3)->SideImpace(1002);
    Frames(30);
    // The target starts at 2, so counting the piece for each hit would leave 0 instead of 1.
    EXPECT_EQ(Left(1241), 1);
}

TEST_F(CollectibleTest, ASwapWithAnotherCollectibleGoesThereAndBackWithoutAMove) {
    BuildWith(test::kBoard, 7, R"({"1006": 99})", "{}", {{25, 1201}, {26, 1202}});
    auto* diamond = dynamic_cast<DropItem*>(At(3, 3)->Item());
    game::BoardItem* coin = At(4, 3)->Item();
    diamond->SwitchCor(At(4, 3));
    // The swap lands in the square at once; the way back needs frames, and it has ended by the
    // 20th.
    EXPECT_EQ(At(4, 3)->Item(), diamond);
    Frames(20);
    EXPECT_EQ(At(3, 3)->Item(), diamond);
    EXPECT_EQ(At(4, 3)->Item(), coin);
    EXPECT_EQ(Pos(diamond), Pos(At(3, 3)));
    EXPECT_EQ(lm->curUseSteps, 0);
}

TEST_F(CollectibleTest, ALipstickThatComesToRestOnAPortIsCountedAtThePowderDown) {
    // A bathtub on (3, 6), index 46, under a lipstick on (3, 5).
    BuildWith(test::kBoard, 7, R"({"1211": 2, "1006": 99})", R"({"46": [{"ID": 2061}]})", {{39, 1211}});
    auto* lipstick = dynamic_cast<game::ItemLipstick*>(At(3, 5)->Item());
    ASSERT_NE(lipstick, nullptr);
    EXPECT_TRUE(At(3, 6)->isCollectionPort);
    At(3, 5)->DestroyItem(true, -1, 701, false);
    EXPECT_FALSE(lipstick->destroying) << "no hit collects a lipstick";
    At(3, 6)->DestroyItem(true, -1, 702, false);
    int countedAt = -1;
    bool powderOutAtCount = false;
    // Stepping singly stops at the first frame with a lowered count, so the powder is sampled at
    // that moment; countedAt stays -1 if 120 frames pass without it.
    for (int frame = 0; frame < 120 && countedAt < 0; ++frame) {
        Frames(1);
        if (Left(1211) == 1) {
            countedAt = frame;
            powderOutAtCount = ActiveMembers(game::PoolObjName::FenpuEffect) == 1;
        }
    }
    ASSERT_GE(countedAt, 0);
    EXPECT_TRUE(powderOutAtCount) << "counted while the powder still plays";
    EXPECT_FALSE(lipstick->canBePooled);
    Frames(60);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::FenpuEffect), 0);
    EXPECT_TRUE(lipstick->canBePooled) << "the powder's end releases the piece";
    EXPECT_EQ(Left(1211), 1);
}

}  // namespace
