/*
 * Tests obstacles that fill one cell, each kind on a small board built from level records: gift
 * boxes, ice faces, cotton and pianos, plus the note a piano plays. A test places the kind by cell
 * index, hits the cell directly or from the side, and compares layers, target count and active
 * pool members. Effects and flights need time, so the frames run between a hit and a check are
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "match/pieces/collectibles/ItemFaceMask.h"
#include "match/pieces/obstacles/ObsCotton.h"
#include "match/pieces/obstacles/ObsGiftBox.h"
#include "match/pieces/obstacles/ObsIceFace.h"
#include "match/pieces/obstacles/ObsPiano.h"
#include "match/pieces/obstacles/PianoSymbol.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsGiftBox;

class SingleCellKindsTest : public test::ObstacleBoardTest {
protected:
    // Makes one entry of the "obsInfos" object, with a list of one obstacle under the 1-based cell
    // index. The caller adds the outer braces and the commas between entries.
    static std::string Record(int cell, const std::string& fields) {
        return "\"" + std::to_string(cell) + "\": [{" + fields + "}]";
    }
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    // Gives the next case of a table a fresh player and fixture. Pool members and pieces of the
    // case before would otherwise be counted again.
    void Again() {
        engine::Player::Reset();
        SetUp();
    }
};

TEST_F(SingleCellKindsTest, AGiftBoxBreaksByLayersLeftAndOnlyATrueGiftIsCollected) {
    const struct {
        int status;
        // Status 0 is a true gift and status 1 an empty box. Both break alike, but only the true
        // gift flies off and takes the target from 5 to 4.
        bool collected;
    } boxes[] = {{0, true}, {1, false}};
    for (const auto& box : boxes) {
        SCOPED_TRACE("status " + std::to_string(box.status));
        // Cell (3, 3) is index 25.
        BuildWith(test::kBoard, 7, R"({"2131": 5, "1006": 99})",
                  "{" + Record(25, "\"ID\": 2131, \"layerNum\": 2, \"status\": " + std::to_string(box.status)) + "}");
        auto* gift = TopAt<ObsGiftBox>(3, 3);
        ASSERT_NE(gift, nullptr);
        At(3, 3)->DestroyBlock(false, -1, 900, false);
        // The box started with 2 layers, so the first hit leaves it standing. The effect is chosen
        // by the layers left: GiftBoxBroken3_bomb with 1 left, GiftBoxBroken4 with none.
        EXPECT_EQ(gift->LayerCount(), 1);
        EXPECT_EQ(ActiveMembers(game::PoolObjName::GiftBoxBroken3_bomb), 1);
        EXPECT_TRUE(gift->CanBeFlyTarget(-1) == box.collected) << "an empty box with one layer draws no fly bomb";
        Frames(10);
        At(3, 3)->SideImpace(1002);
        EXPECT_EQ(ActiveMembers(game::PoolObjName::GiftBoxBroken4), 1);
        EXPECT_EQ(At(3, 3)->GetTopObstacle(), nullptr);
        EXPECT_EQ(ActiveMembers(game::PoolObjName::GiftBoxCollectAnim), box.collected ? 1 : 0);
        // 90 frames, about 1.5 s, let the collect animation finish. The target and the collecting
        // count are checked only after that.
        Frames(90);
        EXPECT_EQ(Left(2131), box.collected ? 4 : 5);
        EXPECT_EQ(lm->collectingItemCount, 0);
        Again();
    }
}

TEST_F(SingleCellKindsTest, TheBoardTurnsUnsureBoxesIntoTrueGiftsUpToTheTarget) {
    const struct {
        int target;
        int trueGifts;
        bool logged;
    } cases[] = {{3, 3, false}, {9, 5, true}, {1, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.target));
        engine::LogCapture log;
        // One true box, four unsure and one empty one in row 1.
        std::string obs = "{" + Record(9, "\"ID\": 2131, \"status\": 0");
        // Status 2 marks an unsure box, which the board settles during the build according to the
        // target.
        for (int cell = 10; cell <= 13; ++cell) obs += "," + Record(cell, "\"ID\": 2131, \"status\": 2");
        obs += "," + Record(14, "\"ID\": 2131, \"status\": 1") + "}";
        BuildWith(test::kBoard, 7, "{\"2131\": " + std::to_string(c.target) + ", \"1006\": 99}", obs);
        int trueGifts = 0;
        // TopAt is used without a null check, which relies on cells 9 to 14, columns 1 to 6 of row
        // 1, each having been given a box above.
        for (int col = 1; col <= 6; ++col) trueGifts += TopAt<ObsGiftBox>(col, 1)->IsTrueGift() ? 1 : 0;
        EXPECT_EQ(trueGifts, c.trueGifts);
        EXPECT_EQ(log.Contains("all of them become true gifts"), c.logged);
        EXPECT_FALSE(TopAt<ObsGiftBox>(6, 1)->IsTrueGift()) << "an empty box stays empty";
        Again();
    }
}

TEST_F(SingleCellKindsTest, AnIceFaceIgnoresMatchesBesideItAndABombLeavesAFaceMask) {
    BuildWith({"abcdabc", "cdabcda", "ab.dabc", "cdabcda", "abcdabc"}, 7, R"({"1291": 1, "1006": 99})",
              "{" + Record(17, "\"ID\": 2271") + "}");
    ASSERT_NE(TopAt<game::ObsIceFace>(2, 2), nullptr);
    At(2, 2)->SideImpace(1001);
    EXPECT_NE(TopAt<game::ObsIceFace>(2, 2), nullptr);
    At(2, 2)->DestroyItem(true, -1, 901, false);
    EXPECT_EQ(At(2, 2)->GetTopObstacle(), nullptr);
    // The mask is the cell's piece, not an obstacle, so it is looked up through Item() once the
    // obstacle is gone.
    auto* mask = dynamic_cast<game::ItemFaceMask*>(At(2, 2)->Item());
    ASSERT_NE(mask, nullptr);
    Frames(10);
    EXPECT_FALSE(mask->destroying);
    // The same side hit that the ice face ignored now collects the mask. The mask had 10 frames to
    // rest first and was not being destroyed on its own.
    At(2, 2)->SideImpace(1001);
    EXPECT_TRUE(mask->destroying) << "now a match beside it collects the mask";
    Frames(30);
    EXPECT_EQ(Left(1291), 0);
}

TEST_F(SingleCellKindsTest, CottonLosesALayerPerAcceptedHitAndCountsEach) {
    BuildWith(test::kBoard, 7, R"({"2181": 9, "1006": 99})",
              "{" + Record(25, "\"ID\": 2181, \"layerNum\": 2") + "," + Record(26, "\"ID\": 2181") + "}", {{26, 1201}});
    // The level asks for 9, but the board sets the target to 2, one for each cotton and not one
    // for each layer.
    EXPECT_EQ(Left(2181), 2) << "the target is the cotton on the board";
    auto* cotton = TopAt<game::ObsCotton>(3, 3);
    At(3, 3)->DestroyBlock(false, -1, 902, false);
    EXPECT_EQ(cotton->LayerCount(), 1);
    // The target drops with each layer lost. The two hits on (3, 3) bring it from 2 to 0, while
    // the cotton beside the diamond keeps its layer and counts nothing.
    EXPECT_EQ(Left(2181), 1);
    At(4, 3)->DestroyBlock(false, -1, 903, false);
    EXPECT_EQ(TopAt<game::ObsCotton>(4, 3)->LayerCount(), 1) << "a diamond on the cell turns the hit away";
    At(3, 3)->DestroyBlock(false, -1, 904, false);
    EXPECT_EQ(At(3, 3)->GetTopObstacle(), nullptr);
    EXPECT_EQ(Left(2181), 0);
}

TEST_F(SingleCellKindsTest, APianoPlaysWhileItsTargetIsPendingAndCloses) {
    BuildWith({"abcdabc", "cdabcda", "abc.abc", "cdabcda", "abcdabc"}, 7, R"({"2041": 2, "1006": 99})",
              "{" + Record(18, "\"ID\": 2041") + "}");
    auto* piano = TopAt<game::ObsPiano>(3, 2);
    ASSERT_NE(piano, nullptr);
    EXPECT_TRUE(piano->CanBeHammerTarget());
    At(3, 2)->SideImpace(1001);
    EXPECT_EQ(Left(2041), 1);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::PianoEffect), 1);
    Frames(2);
    At(3, 2)->DestroyBlock(false, -1, 905, false);
    EXPECT_EQ(Left(2041), 0);
    // The second note met the target of 2, so the piano closes to the hammer as well, yet it keeps
    // its cell.
    EXPECT_FALSE(piano->CanBeHammerTarget());
    // Earlier notes must be back in their pool before the third hit. Only then does a count of 0
    // prove that this hit played none.
    Frames(60);
    At(3, 2)->DestroyBlock(false, -1, 906, false);
    EXPECT_EQ(Left(2041), 0);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::PianoEffect), 0) << "no note once the target is met";
    EXPECT_EQ(At(3, 2)->GetTopObstacle(), piano) << "a piano never leaves";
}

TEST_F(SingleCellKindsTest, ANotePictureGivesThePianoItsIndex) {
    Build(test::kBoard, 7, test::kOpenTarget);
    engine::GameObject* go = game::ObjectPooler::Ins()->GetPooledObject(game::PoolObjName::PianoEffect);
    auto* symbol = go->GetComponent<game::PianoSymbol>();
    // Slot 0 is a filler because pictures are numbered from 1. Picture 1 gives 2, picture 2 gives
    // 3, picture 3 gives 1 and picture 4 gives 2.
    const int expected[] = {0, 2, 3, 1, 2};  // by picture 1-4
    std::vector<bool> seen(5, false);
    // The picture differs from call to call, so the note is played 60 times to meet all four. The
    // returned value is compared with the picture of the same call.
    for (int i = 0; i < 60; ++i) {
        const int v = symbol->PlayEffect(glm::vec3(0.0f));
        ASSERT_GE(symbol->index, 1);
        ASSERT_LE(symbol->index, 4);
        EXPECT_EQ(v, expected[symbol->index]);
        seen[static_cast<std::size_t>(symbol->index)] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
}

}  // namespace
