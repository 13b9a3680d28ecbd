/*
 * Hits a two by two machine with seven layers and checks the boxes, element 1301, that it puts on
 * the board. Hits reach it through the placeholders on its cells. Every second spaced hit lowers
 * the counter and throws a box onto a plain piece, until the counter stands at 4; the next hit
 * breaks the machine and leaves a box on each of its four cells. Throws need frames to finish,
 * while the break shows at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/pools/PoolObjName.h"
#include "match/pieces/obstacles/ObsBlindMach.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsBlindMach;

// The machine over (2, 2) to (3, 3): cells 17, 18, 24 and 25.
const std::vector<std::string> kMachBoard{
    "abcdabc", "cdabcda", "ab..abc", "cd..cda", "abcdabc", "cdabcda", "bbdbacd",
};

class ObsBlindMachTest : public test::ObstacleBoardTest {
protected:
    ObsBlindMach* mach = nullptr;

    void Machine() {
        BuildWith(kMachBoard, 7, R"({"2281": 1, "1006": 99})", R"({"17": [{"ID": 2281}]})");
        // The level data names the machine on cell 17 alone, yet the top obstacle there is a
        // placeholder, so the machine itself is reached through its owner.
        auto* p = dynamic_cast<game::ObsPlaceholder*>(At(2, 2)->GetTopObstacle());
        ASSERT_NE(p, nullptr);
        mach = dynamic_cast<ObsBlindMach*>(p->Owner());
        ASSERT_NE(mach, nullptr);
    }
    // Counts boxes that are already the item of a cell, so frames must run after a throw before
    // this number is complete.
    int Boxes() const {
        int n = 0;
        for (game::Square* sq : field->nonEmtpySquares)
            if (sq->Item() && sq->Item()->elementIntId == 1301) ++n;
        return n;
    }
};

TEST_F(ObsBlindMachTest, SevenSpacedHitsThrowThreeBoxesAndTheSeventhLeavesFour) {
    Machine();
    EXPECT_EQ(mach->LayerCount(), 7);
    EXPECT_EQ(mach->mPlace.size(), 3u);
    // The counter after each of six hits: it drops on the second, fourth and sixth, from 7 to 4,
    // which makes three throws.
    const std::vector<int> counters{7, 6, 6, 5, 5, 4};
    for (std::size_t hit = 0; hit < counters.size(); ++hit) {
        At(3, 3)->DestroyBlock(false, -1, 400 + static_cast<int>(hit), false);
        Frames(90);
        EXPECT_EQ(mach->LayerCount(), counters[hit]) << "after hit " << hit + 1;
    }
    EXPECT_EQ(Boxes(), 3);
    // A script's shake event changes nothing.
    game::MessageCenter::Dispatch("BlindMachShake");
    EXPECT_EQ(mach->LayerCount(), 4);
    // The seventh hit comes from the side instead of from a bomb, and no frame runs before the
    // checks, so the break and its four boxes must be immediate.
    At(2, 2)->SideImpace(1001);
    EXPECT_EQ(*lm->levelTargets->Find(2281), 0);
    for (int col : {2, 3})
        for (int row : {2, 3}) {
            ASSERT_NE(At(col, row)->Item(), nullptr);
            EXPECT_EQ(At(col, row)->Item()->elementIntId, 1301);
            EXPECT_TRUE(At(col, row)->placeholderObs.empty());
        }
    EXPECT_EQ(Boxes(), 7);
}

TEST_F(ObsBlindMachTest, ABurstOfHitsBreaksTheMachineOnceAndOnlyAtTheThreshold) {
    Machine();
    for (int hit = 0; hit < 6; ++hit) {
        At(3, 3)->DestroyBlock(false, -1, 400 + hit, false);
        Frames(30);
    }
    ASSERT_EQ(mach->LayerCount(), 4);
    // Five hits within one frame, alternating between rows 2 and 3 of column 2. The first one
    // breaks the machine; the other four must not lower the target again or add boxes.
    for (int hit = 0; hit < 5; ++hit) At(2, 2 + hit % 2)->DestroyBlock(false, -1, 500 + hit, false);
    Frames(60);
    EXPECT_EQ(*lm->levelTargets->Find(2281), 0);
    EXPECT_EQ(Boxes(), 7) << "three thrown and four left behind, once";
}

TEST_F(ObsBlindMachTest, AThrowNeverPicksASpecialABlindBoxOrAChosenPiece) {
    Machine();
    // Everything but one plain piece is out of the draw.
    game::Square* left = nullptr;
    for (game::Square* sq : field->nonEmtpySquares) {
        game::BoardItem* item = sq->Item();
        if (!item) continue;
        if (!left) {
            left = sq;
        } else {
            item->turning = true;
        }
    }
    ASSERT_NE(left, nullptr);
    // Called directly, so the draw is tested without the hit counter. The single unmarked piece
    // has to be the one turned into a box.
    mach->BlindBoxAni();
    Frames(90);
    ASSERT_NE(left->Item(), nullptr);
    EXPECT_EQ(left->Item()->elementIntId, 1301);
    // Nothing plain left: the box stays in.
    mach->BlindBoxAni();
    Frames(90);
    EXPECT_EQ(Boxes(), 1);
    // A throw that finds no cell must not leave an effect running on the square either.
    EXPECT_EQ(left->PlayingEffects(), 0);
}

}  // namespace
