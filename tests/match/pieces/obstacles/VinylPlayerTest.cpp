/*
 * Checks the vinyl player obstacle from its first hit to the end of its effects, on an obstacle
 * board run frame by frame. Three hits break the player and take a GenVinyl from the pool; it
 * flies to a free piece and marks it, or lands on an empty cell and bursts there as a
 * VinylTrigger. A marked piece sets off the same burst when it is destroyed. The level end is held
 * back through lm->collectingItemCount while a vinyl is on its way, so the tests also check that
 * this count is 0 at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "match/board/BoardHost.h"
#include "match/pieces/ItemSimple.h"
#include "match/pieces/obstacles/GenVinyl.h"
#include "match/pieces/obstacles/ObsVinylPlayer.h"
#include "match/pieces/obstacles/VinylTrigger.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::GenVinyl;
using game::ItemSimple;
using game::ObsVinylPlayer;
using game::VinylTrigger;

// A vinyl player on (1, 1) of a 7 x 7 board without colour 6 (cell 9).
const std::vector<std::string> kVinylBoard{
    "abcdabc", "c.abcda", "abcdabc", "cdabcda", "abcdabc", "cdabcda", "bbdbacd",
};
// Keys are cell numbers, counted from 1 along the rows: (1, 1) on a board 7 wide is 1 * 7 + 1 + 1
// = 9.
const std::string kOnePlayer = R"({"9": [{"ID": 2261, "layerNum": 1}]})";
// Two players are asked for but only one stands on the board, so breaking it leaves 1 and this
// target stays unmet.
const std::string kVinylTarget = R"({"2261": 2, "1006": 99})";

// Returns the component of the first pool member that still exists and is active, or null when
// there is none. Objects put back are inactive, so a null result also shows that an effect has
// ended.
template <class T>
T* Active(const std::string& pool) {
    for (const auto& ref : game::ObjectPooler::Ins()->pooledObjects[pool])
        if (auto* member = ref.Get(); member && member->gameObject()->activeSelf())
            return member->gameObject()->GetComponent<T>();
    return nullptr;
}

class VinylPlayerTest : public test::ObstacleBoardTest {
protected:
    ObsVinylPlayer* player = nullptr;

    void SetUp() override {
        ObstacleBoardTest::SetUp();
        BuildWith(kVinylBoard, 5, kVinylTarget, kOnePlayer);
        player = TopAt<ObsVinylPlayer>(1, 1);
        ASSERT_NE(player, nullptr);
    }
    void BreakPlayer() {
        for (int hit = 0; hit < 3; ++hit) At(1, 1)->DestroyBlock(false, -1, 700 + hit, false);
    }
    ItemSimple* Simple(int col, int row) const { return dynamic_cast<ItemSimple*>(ItemAt(col, row)); }
    std::vector<ItemSimple*> WithVinyl() const {
        std::vector<ItemSimple*> out;
        for (game::Square* sq : field->nonEmtpySquares)
            if (auto* piece = dynamic_cast<ItemSimple*>(sq->Item()); piece && piece->withVinyl) out.push_back(piece);
        return out;
    }
    // The start value of -1 keeps a lookup that wrote nothing apart from a target that has reached
    // 0.
    static int TargetLeft() {
        int left = -1;
        game::BoardHost::Current().TryGetTarget(2261, left);
        return left;
    }
};

TEST_F(VinylPlayerTest, ThreeHitsBreakTheBoxStartThePlayerAndSendAVinylThatLandsOnAPiece) {
    EXPECT_EQ(player->LayerCount(), 3) << "the level file's layer number is not used";
    At(1, 1)->SideImpace(1001);
    EXPECT_EQ(player->LayerCount(), 3) << "a match beside it does not hit it";

    At(1, 1)->DestroyBlock(false, -1, 700, false);
    EXPECT_FALSE(player->srBox.Get()->enabled);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::VinylBoxBroken), 1);
    At(1, 1)->DestroyBlock(false, -1, 701, false);
    // No frame has run since the hit, so the animator may not have taken up the trigger yet.
    // Either the new state or the waiting trigger counts as started.
    EXPECT_EQ(player->obsRootAnim->GetCurrentAnimatorStateInfo(0).IsName("play") ||
                  player->obsRootAnim->IsTriggerSet("start"),
              true);
    At(1, 1)->DestroyBlock(false, -1, 702, false);
    EXPECT_EQ(At(1, 1)->GetTopObstacle(), nullptr);
    EXPECT_EQ(TargetLeft(), 1);
    GenVinyl* vinyl = Active<GenVinyl>(game::PoolObjName::GenVinyl);
    ASSERT_NE(vinyl, nullptr);
    game::Square* target = vinyl->targetSq.Get();
    ASSERT_NE(target, nullptr);
    auto* chosen = dynamic_cast<ItemSimple*>(target->Item());
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->turning) << "the chosen piece is kept for the vinyl";
    EXPECT_EQ(lm->collectingItemCount, 1) << "the level end waits for the vinyl";

    Frames(90);
    EXPECT_EQ(Active<GenVinyl>(game::PoolObjName::GenVinyl), nullptr);
    EXPECT_EQ(lm->collectingItemCount, 0);
    // The whole board is searched instead of looking at the chosen piece again, so a mark on a
    // second piece would fail the count.
    const std::vector<ItemSimple*> marked = WithVinyl();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_FALSE(marked[0]->turning);
    EXPECT_TRUE(marked[0]->srVinyl->enabled);
}

TEST_F(VinylPlayerTest, WithNoFreePlainPieceTheVinylGoesToAnEmptyCellAndBurstsThere) {
    // Every colour piece is taken; one bottom cell far from the player is empty.
    for (game::Square* sq : field->nonEmtpySquares)
        if (game::BoardItem* item = sq->Item()) item->turning = true;
    game::Square* empty = At(5, 6);
    game::BoardItem* old = empty->Item();
    // The item was read beforehand because the cell lets go of it here, and its object still has
    // to go back to the pool.
    empty->ClearItemQuietly();
    game::ObjectPooler::Ins()->PutBack(old->gameObject());

    BreakPlayer();
    GenVinyl* vinyl = Active<GenVinyl>(game::PoolObjName::GenVinyl);
    ASSERT_NE(vinyl, nullptr);
    EXPECT_EQ(vinyl->targetSq.Get(), empty);
    VinylTrigger* burst = nullptr;
    // Steps one frame at a time to catch the burst in the first frame that shows it, while its
    // cell list is still filled.
    for (int frame = 0; frame < 90 && !burst; ++frame) {
        Frames(1);
        burst = Active<VinylTrigger>(game::PoolObjName::VinylTrigger);
    }
    ASSERT_NE(burst, nullptr) << "the vinyl burst where it landed";
    EXPECT_EQ(Active<GenVinyl>(game::PoolObjName::GenVinyl), nullptr);
    EXPECT_EQ(glm::vec2(burst->transform()->position()), glm::vec2(empty->transform()->position()));
    ASSERT_FALSE(burst->areaSquares.empty());
    EXPECT_EQ(burst->areaSquares.front().Get(), empty);
    EXPECT_EQ(burst->areaSquares.size(), 6u) << "a bottom cell: two rows of three";
    // The neighbours' pieces go in the burst.
    game::BoardItem* above = At(5, 5)->Item();
    ASSERT_NE(above, nullptr);
    Frames(30);
    // Both outcomes pass: the piece may still be going through its destruction or may already be
    // inactive.
    EXPECT_TRUE(above->destroying || !above->gameObject()->activeSelf());
    Frames(120);
    EXPECT_EQ(lm->collectingItemCount, 0);
}

TEST_F(VinylPlayerTest, ABurstListsEachExistingCellOnceAndShowsOnlyTheirLines) {
    const struct {
        int col;
        int row;
        std::size_t cells;
    } cases[] = {
        {3, 3, 9},  // inside: the centre once, though its own line exists
        {0, 0, 4},  // a corner
        {6, 3, 6},  // the right edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("centre " + std::to_string(c.col) + "," + std::to_string(c.row));
        engine::GameObject* go = game::ObjectPooler::Ins()->GetPooledObject(game::PoolObjName::VinylTrigger);
        ASSERT_NE(go, nullptr);
        auto* burst = go->GetComponent<VinylTrigger>();
        ASSERT_NE(burst, nullptr);
        ASSERT_EQ(burst->lines.size(), 9u);
        // The 3 x 3 area is cut at the board's edge: (0, 0) keeps 2 * 2 = 4 cells, and (6, 3)
        // keeps columns 5 and 6 on three rows, 6 cells.
        burst->PlayEffect(At(c.col, c.row));
        EXPECT_EQ(burst->areaSquares.size(), c.cells);
        EXPECT_EQ(burst->areaSquares.front().Get(), At(c.col, c.row));
        for (std::size_t i = 0; i < burst->areaSquares.size(); ++i)
            for (std::size_t j = i + 1; j < burst->areaSquares.size(); ++j)
                EXPECT_NE(burst->areaSquares[i].Get(), burst->areaSquares[j].Get());
        std::size_t shown = 0;
        for (const auto& line : burst->lines)
            if (line.Get() && line.Get()->activeSelf()) ++shown;
        EXPECT_EQ(shown, c.cells);
        // Going back to the pool has to empty the cell list, since the pool may hand out the same
        // object for the next case.
        game::ObjectPooler::Ins()->PutBack(go);
        EXPECT_TRUE(burst->areaSquares.empty());
    }
    EXPECT_EQ(lm->collectingItemCount, 0);
}

TEST_F(VinylPlayerTest, APieceCarryingAVinylSetsItOffOnceWhenDestroyed) {
    ItemSimple* piece = Simple(3, 3);
    ASSERT_NE(piece, nullptr);
    piece->ShowVinyl();
    At(3, 3)->DestroyItem(false, -1, false);
    // No frame runs between the two calls, so the first one must use up the vinyl at once for the
    // count below to stay at 1.
    At(3, 3)->DestroyItem(false, -1, false);
    EXPECT_FALSE(piece->withVinyl);
    int bursts = 0;
    for (const auto& ref : game::ObjectPooler::Ins()->pooledObjects[game::PoolObjName::VinylTrigger])
        if (auto* member = ref.Get(); member && member->gameObject()->activeSelf()) ++bursts;
    EXPECT_EQ(bursts, 1);
    VinylTrigger* burst = Active<VinylTrigger>(game::PoolObjName::VinylTrigger);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->areaSquares.size(), 9u);
    Frames(120);
    EXPECT_EQ(Active<VinylTrigger>(game::PoolObjName::VinylTrigger), nullptr);
    EXPECT_EQ(lm->collectingItemCount, 0);
}

}  // namespace
