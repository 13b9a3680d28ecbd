/*
 * Tests the toy car from its first layer to the run it makes over the board. Hits take layers, the
 * last one removes the car and takes a ToyCarEffect from the pool, and that effect then moves cell
 * by cell in the car's direction. On its way it raises the playing-effects count of the cells it
 * reaches, and it must give back exactly those counts when it ends. The run is found through the
 * pool, so a test has to hit the car before asking for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "match/board/BoardHost.h"
#include "match/pieces/obstacles/ObsToyCar.h"
#include "match/pieces/obstacles/ToyCarEffect.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsToyCar;
using game::ToyCarEffect;

// 9 columns, 5 rows, no match; the car's cell (2, 2) is cell 21.
const std::vector<std::string> kCarBoard{
    "abcdabcda", "cdabcdabc", "ab.dabcda", "cdabcdabc", "abcdabcda",
};
// The car counts for its target; colour 6 never drops, so the level stays open.
const std::string kCarTarget = R"({"2241": 2, "1006": 99})";

class ToyCarTest : public test::ObstacleBoardTest {
protected:
    ObsToyCar* car = nullptr;

    // Builds the board with one car on cell 21 and keeps a pointer to it. Direction and colour
    // come from the level record, so they pass through the same loading as a real level. It
    // returns void because ASSERT_NE needs that.
    void Car(int layers, int direction, int colour = 1001) {
        const std::string record = R"({"21": [{"ID": 2241, "layerNum": )" + std::to_string(layers) + R"(, "incId": )" +
                                   std::to_string(colour) + R"(, "direction": )" + std::to_string(direction) + "}]}";
        BuildWith(kCarBoard, 3, kCarTarget, record);
        car = TopAt<ObsToyCar>(2, 2);
        ASSERT_NE(car, nullptr);
    }
    void Hit(int id = 500) { At(2, 2)->DestroyBlock(false, -1, id, false); }
    // Returns the first active member of the effect's pool, or null when no run is under way.
    // Finished runs stay in the pool but are inactive, so null also tells that a run was handed
    // back.
    static ToyCarEffect* ActiveRun() {
        for (const auto& ref : game::ObjectPooler::Ins()->pooledObjects[game::PoolObjName::ToyCarLineEffect])
            if (auto* member = ref.Get(); member && member->gameObject()->activeSelf())
                return member->gameObject()->GetComponent<ToyCarEffect>();
        return nullptr;
    }
    static int TargetLeft() {
        // Starts at -1, a value that none of the expected counts equals.
        int left = -1;
        game::BoardHost::Current().TryGetTarget(2241, left);
        return left;
    }
};

TEST_F(ToyCarTest, ARunToTheRightHitsEachCellOnItsStepAndReleasesOnlyWhatItRaised) {
    Car(1, 1);
    // Another effect holds the car's own cell: the run must leave that count alone.
    At(2, 2)->SetPlayingEffects(1);
    Hit();
    ToyCarEffect* run = ActiveRun();
    ASSERT_NE(run, nullptr);
    // 9 columns minus column 2 gives 7. The area holds the car's own cell and the six to its
    // right, columns 2 to 8.
    EXPECT_EQ(run->maxOffset, 7);
    ASSERT_EQ(run->attackAreaSquares.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(run->attackAreaSquares[static_cast<std::size_t>(i)].Get(), At(2 + i, 2));
    EXPECT_LT(run->instanceId, -1) << "no piece's instance id lies there";
    EXPECT_GE(run->instanceId, -10000);
    EXPECT_EQ(TargetLeft(), 1) << "the car counted";

    // Each step hits the next column; the columns ahead are still free.
    std::vector<int> stepsSeen;
    // Stops when the run ends its collisions, with 120 frames as a limit so that a stuck run fails
    // the test and does not hang it.
    for (int frame = 0; frame < 120 && run->startCollision; ++frame) {
        const int before = run->curOffset;
        Frames(1);
        // Most of the checks matter only on a new step, so frames in which the offset stands still
        // are passed over.
        if (run->curOffset == before) continue;
        ASSERT_EQ(run->curOffset, before + 1) << "at most one step a frame";
        stepsSeen.push_back(run->curOffset);
        const int step = run->curOffset;
        if (step <= 6) {
            // Step n reaches column 2 + n. At step 3 columns 3 to 5 hold a count of 1 and columns
            // 6 to 8 still hold 0.
            for (int col = 3; col <= 8; ++col)
                EXPECT_EQ(At(col, 2)->PlayingEffects(), col <= 2 + step ? 1 : 0) << "step " << step << " col " << col;
        } else if (step == 7) {
            EXPECT_TRUE(run->startCollision) << "step 7 falls outside the board";
            EXPECT_FALSE(run->clearedFlag);
        }
    }
    // Step 6 hits the last column, step 7 lies outside the board, and step 8, the first beyond
    // maxOffset, ends the run and releases its cells.
    EXPECT_EQ(stepsSeen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(run->startCollision);
    EXPECT_TRUE(run->clearedFlag);
    EXPECT_TRUE(run->attackAreaSquares.empty());
    for (int col = 3; col <= 8; ++col) EXPECT_EQ(At(col, 2)->PlayingEffects(), 0) << "col " << col;
    EXPECT_EQ(At(2, 2)->PlayingEffects(), 1) << "the car's cell was never raised by the run";
    At(2, 2)->SetPlayingEffects(0);

    // The car drives off the board and goes back to its pool.
    Frames(120);
    EXPECT_EQ(ActiveRun(), nullptr);
}

// One way to drive from cell (2, 2): the expected number of steps to the edge and the last cell on
// the board that the run covers.
struct DirectionCase {
    int direction;
    int maxOffset;
    int lastCol;
    int lastRow;
};

// Takes the board and helpers from ToyCarTest and adds the direction as a parameter, so each
// direction runs as its own test on a fresh fixture.
class ToyCarDirectionTest : public ToyCarTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(ToyCarDirectionTest, TheRunCountsCellsToTheEdgeAndFacesItsWay) {
    const DirectionCase c = GetParam();
    Car(1, c.direction);
    Hit();
    ToyCarEffect* run = ActiveRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->maxOffset, c.maxOffset);
    ASSERT_FALSE(run->attackAreaSquares.empty());
    EXPECT_EQ(run->attackAreaSquares.front().Get(), At(2, 2));
    EXPECT_EQ(run->attackAreaSquares.back().Get(), At(c.lastCol, c.lastRow));
    // The car's picture points along its up axis, so that axis has to match the direction of
    // movement. The small tolerance allows for rounding in the rotation.
    const glm::vec3 facing = run->transform()->up();
    EXPECT_NEAR(facing.x, run->moveDirec.x, 1e-5f);
    EXPECT_NEAR(facing.y, run->moveDirec.y, 1e-5f);
    // Long enough for the run to leave the board in each direction. After that no cell may keep a
    // raised count.
    Frames(240);
    EXPECT_EQ(ActiveRun(), nullptr);
    for (game::Square* sq : field->nonEmtpySquares) EXPECT_EQ(sq->PlayingEffects(), 0);
}

// With 9 columns and 5 rows, right gives 9 - 2 = 7 and the other ways give 3: up 2 + 1, down 5 -
// 2, left 2 + 1.
INSTANTIATE_TEST_SUITE_P(Directions, ToyCarDirectionTest,
                         ::testing::Values(DirectionCase{0, 3, 2, 0},  // up: row + 1
                                           DirectionCase{1, 7, 8, 2},  // right: columns - column
                                           DirectionCase{2, 3, 2, 4},  // down: rows - row
                                           DirectionCase{3, 3, 0, 2},  // left: column + 1
                                           DirectionCase{7, 3, 0, 2}   // any other value drives left
                                           ));

TEST_F(ToyCarTest, ThreeLayersBreakWithTheirDebrisAndOnlyTheLastStartsTheRun) {
    Car(3, 1);
    const char* debris[] = {"ToyCar_sui_1", "ToyCar_sui_2", "ToyCar_sui_3"};
    for (int hit = 0; hit < 3; ++hit) {
        SCOPED_TRACE("hit " + std::to_string(hit + 1));
        Hit(500 + hit);
        EXPECT_EQ(ActiveMembers(debris[hit]), 1);
        // The layers left go 2, 1, 0. The target stays at 2 for the first two hits and drops to 1
        // with the third, because the car counts once and not per layer.
        EXPECT_EQ(car->LayerCount(), 2 - hit);
        EXPECT_EQ(ActiveRun() != nullptr, hit == 2);
        EXPECT_EQ(TargetLeft(), hit == 2 ? 1 : 2);
    }
    EXPECT_EQ(At(2, 2)->GetTopObstacle(), nullptr);
}

TEST_F(ToyCarTest, OnlyAMatchOfItsOwnColourBesideItTakesALayer) {
    Car(2, 1, 1003);
    // A side hit passes the colour of the match. The direct hits in the other tests pass -1 and
    // take a layer whatever the car's colour.
    At(2, 2)->SideImpace(1001);
    EXPECT_EQ(car->LayerCount(), 2) << "another colour";
    At(2, 2)->SideImpace(1003);
    EXPECT_EQ(car->LayerCount(), 1) << "its own colour";
    // The index counts from 0 with 1001 as the first colour, so 1003 gives 2.
    EXPECT_EQ(car->colorIndex, 2);
}

}  // namespace
