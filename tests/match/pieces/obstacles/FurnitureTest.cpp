/*
 * Puts one 2 × 2 furniture piece at a time on the test board and breaks it down with colour
 * matches (SideImpace) and direct hits (DestroyBlock). A test reaches the piece through the
 * placeholder on its anchor cell, hits the covered cells, then compares the piece's own state, the
 * target count still to collect and the effects taken from the pool. The frames run between hits
 * are part of the checks, since repeated blasts are filtered by time and flying shoes count late.
 * Once a piece is used up, its four cells must hold no placeholder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Renderer.h"
#include "match/board/FieldBoard.h"
#include "match/pieces/obstacles/FurnitureObstacles.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsNailPolish;
using game::ObsSculpture;
using game::ObsShoeCabinet;
using game::ObsWineCooler;

/// Furniture on the real board: each piece anchored at (2, 2), covering
/// (2, 2), (3, 2), (2, 3) and (3, 3); the cells beside it hold colour pieces.
class FurnitureTest : public test::ObstacleBoardTest {
protected:
    // Cells are numbered from 1, row by row: 2 * 7 + 2 + 1 = 17.
    static constexpr int kAnchor = 17;  // (2, 2) on the 7-wide board
    // `fields` is the inside of a JSON object, without braces; it becomes the only record of cell
    // 17. `target` is a whole JSON object.
    void Place(const std::string& target, const std::string& fields) {
        BuildWith(test::kBoard, 7, target, "{\"" + std::to_string(kAnchor) + "\": [{" + fields + "}]}");
    }
    // The cell holds a placeholder, not the piece, so the piece is found through its owner. Null
    // if the top obstacle is no placeholder or its owner is of another type.
    template <class T>
    T* Piece() const {
        auto* p = dynamic_cast<game::ObsPlaceholder*>(At(2, 2)->GetTopObstacle());
        return p ? dynamic_cast<T*>(p->Owner()) : nullptr;
    }
    // Row by row, the order of occupiedSquares; for the rack, the position is also the index of
    // the cell's own bottle.
    std::vector<game::Square*> Block() const { return {At(2, 2), At(3, 2), At(2, 3), At(3, 3)}; }
    // Reads just the cells' lists, so it may be asked after the piece itself has gone.
    bool Freed() const {
        for (game::Square* sq : Block())
            if (!sq->placeholderObs.empty()) return false;
        return true;
    }
    // The element must be in the level's target, since the result of Find is dereferenced
    // unchecked.
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    // Starts a new board inside one test; pointers to pieces or squares must be fetched again
    // afterwards.
    void Again() {
        engine::Player::Reset();
        SetUp();
    }
};

TEST_F(FurnitureTest, ARackBreaksTheBottleOfTheMatchedColourOnceAndCountsEachBottle) {
    Place(R"({"2151": 4, "1006": 99})", R"("ID": 2151, "insideIds": [1001, 1002, 1002, 1004])");
    auto* rack = Piece<ObsNailPolish>();
    ASSERT_NE(rack, nullptr);
    ASSERT_EQ(rack->occupiedSquares, Block());
    At(2, 2)->SideImpace(1001);
    EXPECT_EQ(rack->attackableIndexes, (std::vector<int>{1, 2, 3}));
    // A broken bottle's slot is overwritten with -2 and keeps its place, so the other indexes do
    // not shift.
    EXPECT_EQ(rack->obsInfo.insideIds[0], -2);
    EXPECT_EQ(Left(2151), 3);
    Frames(5);
    At(3, 3)->SideImpace(1001);
    EXPECT_EQ(rack->attackableIndexes, (std::vector<int>{1, 2, 3})) << "no red bottle is left";
    At(2, 3)->SideImpace(1003);
    EXPECT_EQ(rack->attackableIndexes.size(), 3u) << "no bottle of that colour and none of any colour";
    // Colour 1002 stands at indexes 1 and 2; one match takes just the first, leaving {2, 3}.
    At(3, 2)->SideImpace(1002);
    EXPECT_EQ(rack->attackableIndexes, (std::vector<int>{2, 3}));
    EXPECT_EQ(Left(2151), 2);
    EXPECT_FALSE(rack->CanBeFlyTarget(At(2, 2), -1)) << "the cell's bottle is gone";
    EXPECT_TRUE(rack->CanBeFlyTarget(At(2, 3), -1));
    // Hits: each cell's own bottle, then the last two.
    At(2, 3)->DestroyBlock(false, -1, 801, false);
    At(3, 3)->DestroyBlock(false, -1, 802, false);
    EXPECT_EQ(Left(2151), 0);
    EXPECT_TRUE(Freed());
    EXPECT_EQ(ActiveMembers(game::PoolObjName::NailPolishBoxEffect), 1);
}

// A hit on a cell whose bottle is gone, or a match of a colour an any-colour
// rack lacks, breaks a remaining bottle drawn with the level's generator.
TEST_F(FurnitureTest, ADrawnBottleFollowsTheLevelSeed) {
    // The 0 in the second rack is its any-colour bottle. Colour 1005 is in neither list, so that
    // match can break something just because of the 0.
    const struct {
        const char* bottles;
        bool byMatch;
    } cases[] = {{"[1001, 1002, 1003, 1004]", false}, {"[1001, 0, 1003, 1004]", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bottles);
        std::vector<std::vector<int>> left;
        for (int run = 0; run < 2; ++run) {
            Place(R"({"2151": 4, "1006": 99})", std::string("\"ID\": 2151, \"insideIds\": ") + c.bottles);
            auto* rack = Piece<ObsNailPolish>();
            ASSERT_NE(rack, nullptr);
            // This hit takes the cell's own bottle, index 0, without a draw, so both runs reach
            // the draw with the same three bottles.
            At(2, 2)->DestroyBlock(false, -1, 811, false);
            ASSERT_EQ(rack->attackableIndexes, (std::vector<int>{1, 2, 3}));
            if (c.byMatch)
                At(2, 2)->SideImpace(1005);
            else
                At(2, 2)->DestroyBlock(false, -1, 812, false);
            EXPECT_EQ(rack->attackableIndexes.size(), 2u);
            EXPECT_EQ(Left(2151), 2);
            // The indexes are copied before the board is reset, so the two runs can be compared at
            // the end.
            left.push_back(rack->attackableIndexes);
            Again();
        }
        EXPECT_EQ(left[0], left[1]);
    }
}

TEST_F(FurnitureTest, ASculptureTakesFourHitsIgnoresMatchesAndCountsOnce) {
    Place(R"({"2161": 1, "1006": 99})", R"("ID": 2161, "layerNum": 9)");
    auto* sculpture = Piece<ObsSculpture>();
    ASSERT_NE(sculpture, nullptr);
    EXPECT_EQ(sculpture->LayerCount(), 4) << "the record's layers are ignored";
    ASSERT_EQ(sculpture->safesLayers.size(), 4u);
    EXPECT_TRUE(sculpture->safesLayers[3]->activeSelf());
    EXPECT_FALSE(sculpture->safesLayers[0]->activeSelf());
    At(3, 3)->SideImpace(1001);
    EXPECT_EQ(sculpture->LayerCount(), 4);
    for (int hit = 1; hit <= 3; ++hit) {
        // Each hit has its own id, 821 to 823, so none can pass for a repeat of the one before.
        At(2, 3)->DestroyBlock(false, -1, 820 + hit, false);
        EXPECT_EQ(sculpture->LayerCount(), 4 - hit);
        // Layers are shown from the last to the first: hit 1 shows index 2, hit 3 shows index 0.
        EXPECT_TRUE(sculpture->safesLayers[static_cast<std::size_t>(3 - hit)]->activeSelf());
        EXPECT_EQ(ActiveMembers("diaosu_sui_" + std::to_string(hit)), 1);
        EXPECT_EQ(Left(2161), 1);
    }
    EXPECT_TRUE(sculpture->CanBeFlyTarget(-1));
    At(2, 2)->DestroyBlock(false, -1, 830, false);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::SculptureBroken4), 1);
    EXPECT_EQ(Left(2161), 0);
    EXPECT_TRUE(Freed());
    EXPECT_EQ(field->GetCount(2161), 0);
}

TEST_F(FurnitureTest, AWineCoolerCountsEachOfItsSixBottles) {
    Place(R"({"2171": 6, "1006": 99})", R"("ID": 2171)");
    auto* cooler = Piece<ObsWineCooler>();
    ASSERT_NE(cooler, nullptr);
    ASSERT_EQ(cooler->srLayers.size(), 6u) << "the bottles, not their root";
    for (int bottle = 1; bottle <= 6; ++bottle) {
        // Odd bottles go by matches of colours 1002, 1004 and 1002, even ones by direct hits:
        // either way takes one bottle, whatever the colour.
        if (bottle % 2)
            At(3, 2)->SideImpace(1001 + bottle % 4);
        else
            At(3, 3)->DestroyBlock(false, -1, 840 + bottle, false);
        Frames(2);
        EXPECT_EQ(Left(2171), 6 - bottle);
        // The sixth bottle frees the block, so the piece is read just for the first five.
        if (bottle < 6) {
            EXPECT_EQ(cooler->LayerCount(), 6 - bottle);
            // Bottles vanish from the end of the list: the first hides index 5, the fifth index 1.
            EXPECT_FALSE(cooler->srLayers[static_cast<std::size_t>(6 - bottle)]->gameObject()->activeSelf());
        }
    }
    EXPECT_TRUE(Freed());
    EXPECT_EQ(ActiveMembers(game::PoolObjName::WineBoxBroken), 1);
}

// Ten steps: doors at 0 and 5 take one blast once; every shoe step counts
// each cell the blast reaches; eight shoes fly and count the target.
TEST_F(FurnitureTest, AShoeCabinetOpensItsDoorsOncePerBlastAndCountsEightShoes) {
    Place(R"({"2141": 8, "1006": 99})", R"("ID": 2141)");
    auto* cabinet = Piece<ObsShoeCabinet>();
    ASSERT_NE(cabinet, nullptr);
    // Two door steps and eight shoe steps, which is why the target asks for 8.
    ASSERT_EQ(cabinet->attackLayers.size(), 10u);
    // One id on all four cells stands for a single effect that covers the whole block.
    const auto blast = [this](int id) {
        for (game::Square* sq : Block()) sq->DestroyBlock(false, -1, id, false);
    };
    blast(850);
    EXPECT_EQ(cabinet->curAttactTimes, 1) << "the upper door takes the blast once";
    EXPECT_EQ(ActiveMembers(game::PoolObjName::ShoeCabinetUpDoorOpen), 1);
    blast(850);
    EXPECT_EQ(cabinet->curAttactTimes, 1) << "within 0.5 s the same blast counts no more";
    // At 60 frames a second this is about 0.67 s, past the 0.5 s filter.
    Frames(40);
    At(2, 2)->DestroyBlock(false, -1, 850, false);
    EXPECT_EQ(cabinet->curAttactTimes, 2) << "after 0.5 s it counts again";
    // Four cells move the counter from 2 to 6, crossing the door at step 5 on the last cell.
    blast(851);
    EXPECT_EQ(cabinet->curAttactTimes, 6) << "steps 2, 3 and 4 take a cell each, the lower door the fourth";
    EXPECT_GE(cabinet->PlayAnimCount(), 3) << "the shoes still fly";
    EXPECT_EQ(ActiveMembers(game::PoolObjName::ShoeCabinetDownDoorOpen), 1);
    // No frame runs between the two impacts, and together they move the counter from 6 to 7.
    At(3, 2)->SideImpace(1001);
    At(3, 2)->SideImpace(1001);
    EXPECT_EQ(cabinet->curAttactTimes, 7) << "one match counts once at a door step";
    Frames(3);
    // Id -1 names no effect, so three hits on one cell in the same frame all count and finish
    // steps 7, 8 and 9.
    for (int step = 7; step < 10; ++step) At(2, 2)->DestroyBlock(false, -1, -1, false);
    EXPECT_TRUE(Freed());
    EXPECT_EQ(ActiveMembers(game::PoolObjName::ShoeCabinetBroken), 1);
    // The cells are free at once, but the target is read after two seconds, when the last shoes
    // have landed.
    Frames(120);
    EXPECT_EQ(Left(2141), 0);
    EXPECT_EQ(lm->collectingItemCount, 0);
    EXPECT_EQ(field->GetCount(2141), 0) << "the board count stops at zero";
}

}  // namespace
