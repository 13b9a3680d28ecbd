/*
 * Drives an ObsShredder on a real board and checks that hits, sheets, covered cells, the level's
 * waiting count and the target stay in step. The fixture builds the board from level data and
 * reaches the machine through the placeholder on its cell. From then on a hit on the machine or on
 * its paper takes one sheet off the layer count at once, while the cell opens some frames later.
 * Tests therefore hit first, check the counts, run frames and only then look at the covered cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "match/pieces/obstacles/ObsShredder.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsShredder;

// 9 columns; the machine on cell 30 (2, 3), its paper on 3, 12 and 21 above it.
const std::vector<std::string> kStripBoard{
    "ab.dabcda", "cd.bcdabc", "ab.dabcda", "cd.bcdabc", "abcdabcda", "cdabcdabc",
};

class ObsShredderTest : public test::ObstacleBoardTest {
protected:
    ObsShredder* shredder = nullptr;

    // Returns void because a failed ASSERT_NE leaves the function with a bare return. `shredder`
    // is set only after BuildWith, since it points into the board built there.
    void Shredder() {
        BuildWith(kStripBoard, 7, R"({"2211": 1, "1006": 99})",
                  R"({"30": [{"ID": 2211, "direction": 0, "layerNum": 3}]})");
        // The top obstacle of the cell is a placeholder, not the shredder itself, so the machine
        // is found through Owner().
        auto* owner = dynamic_cast<game::ObsPlaceholder*>(At(2, 3)->GetTopObstacle());
        ASSERT_NE(owner, nullptr);
        shredder = dynamic_cast<ObsShredder*>(owner->Owner());
        ASSERT_NE(shredder, nullptr);
    }
    /// The 1-based indices of the cells the shredder still covers.
    std::vector<int> Covered() const {
        std::vector<int> cells;
        // Cells come out in the order of the field's list, so the expected vectors are written in
        // ascending index order.
        for (game::Square* sq : field->nonEmtpySquares)
            if (!sq->placeholderObs.empty()) cells.push_back(sq->index);
        return cells;
    }
};

TEST_F(ObsShredderTest, SheetsGoInFromTheFarEndOneCellAHitAndTheLastBreaksTheMachine) {
    Shredder();
    EXPECT_EQ(Covered(), (std::vector<int>{3, 12, 21, 30}));
    EXPECT_EQ(shredder->LayerCount(), 3);
    // Three sheets cover four cells with the machine's own. Hit 1 frees cell 3, hit 2 frees cell
    // 12, and hit 3 frees 21 and the machine's cell 30 together.
    const std::vector<std::vector<int>> afterEachHit{{12, 21, 30}, {21, 30}, {}};
    for (std::size_t hit = 0; hit < afterEachHit.size(); ++hit) {
        SCOPED_TRACE("hit " + std::to_string(hit + 1));
        // Hits land on the machine, on the nearest sheet and as a side hit.
        if (hit == 0) At(2, 3)->DestroyBlock(false, -1, 600, false);
        if (hit == 1) At(2, 2)->DestroyBlock(false, -1, 601, false);
        if (hit == 2) At(2, 3)->SideImpace(1003);
        EXPECT_EQ(lm->collectingItemCount, 1) << "the level waits while the sheet moves";
        Frames(40);
        EXPECT_EQ(Covered(), afterEachHit[hit]);
        EXPECT_EQ(lm->collectingItemCount, 0);
    }
    EXPECT_EQ(*lm->levelTargets->Find(2211), 0);
}

TEST_F(ObsShredderTest, HitsInABurstQueueAndHitsPastTheLastSheetChangeNothing) {
    Shredder();
    engine::LogCapture log;
    // Five hits arrive with no frame between them. Three are queued, one for each sheet, and the
    // last two find a layer count of 0 and add nothing.
    for (int hit = 0; hit < 5; ++hit) At(2, 3)->DestroyBlock(false, -1, 600 + hit, false);
    EXPECT_EQ(shredder->clearList.size(), 3u);
    EXPECT_EQ(shredder->LayerCount(), 0);
    EXPECT_EQ(lm->collectingItemCount, 3);
    // Each queued sheet takes its half second; its cell opens 0.2 s into it.
    Frames(18);
    EXPECT_EQ(Covered(), (std::vector<int>{12, 21, 30}));
    // 48 frames have now run, about 0.8 s. The second sheet began at 0.5 s and opened cell 12 at
    // 0.7 s, while the third opens its cell only at 1.2 s.
    Frames(30);
    EXPECT_EQ(Covered(), (std::vector<int>{21, 30}));
    EXPECT_TRUE(shredder->paperMoving) << "the paper keeps moving between queued sheets";
    Frames(60);
    EXPECT_TRUE(Covered().empty());
    EXPECT_EQ(lm->collectingItemCount, 0);
    EXPECT_EQ(*lm->levelTargets->Find(2211), 0);
    EXPECT_FALSE(log.Contains("obs shredder left anim count"));
}

TEST_F(ObsShredderTest, AStripRunningOffTheBoardIsCutAtTheEdge) {
    engine::LogCapture log;
    const std::vector<std::string> board{
        "ab.dabcda", "cd.bcdabc", "abcdabcda", "cdabcdabc", "abcdabcda", "cdabcdabc",
    };
    // Cell 12 is (2, 1), so only cell 3 lies above it. Three sheets are asked for, one fits, and
    // the layer count drops to 1 with a log line.
    BuildWith(board, 7, R"({"2211": 1, "1006": 99})", R"({"12": [{"ID": 2211, "direction": 0, "layerNum": 3}]})");
    auto* owner = dynamic_cast<game::ObsPlaceholder*>(At(2, 1)->GetTopObstacle());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->Owner()->LayerCount(), 1);
    EXPECT_TRUE(log.Contains("has room for 1 of its 3 sheets"));
}

}  // namespace
