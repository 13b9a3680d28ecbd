/*
 * Tests the shared base of obstacles that cover several cells, using a block that records hits and
 * removals instead of acting on them. The block puts a placeholder on each cell it covers; a hit
 * on a cell goes to its placeholder, which passes it to the owner with the cell's index. The tests
 * follow this path for hits, fly bomb reservations, the reveal check and the release of the cells.
 * Block builds a new board each time and must run before Covered is used.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "match/level/GridConfig.h"
#include "match/pieces/obstacles/MultiGridObstacle.h"
#include "tests/match/board/TextBoard.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::MultiGridObstacle;
using game::ObsPlaceholder;

/// A block that counts the hits that reach it and its removals.
class CountingBlock : public MultiGridObstacle {
public:
    CountingBlock() = default;
    CountingBlock(const CountingBlock&) = default;
    // The cell index of each hit that got past the once-per-effect filter, in order of arrival.
    std::vector<int> hitIndices;
    int removals = 0;
    // Takes nothing off the block, so it stays whole however many hits a case sends.
    void DestroyBlockAtIndex(int /*instanceId*/, int index) override { hitIndices.push_back(index); }
    // Leaves the placeholders in place, so the reveal check can be run again after a removal.
    void DestroyBehaviour() override { ++removals; }
};

/// A piece that reports when it is asked to fall.
class FallProbe : public test::TestPiece {
public:
    FallProbe() = default;
    FallProbe(const FallProbe&) = default;
    std::function<void()> onFall;
    // Reports before the base class acts, so the callback sees the board as it is when the fall is
    // asked for. The guard is needed because calling an empty std::function throws.
    bool CheckFallingDown(float delay) override {
        if (onFall) onFall();
        return TestPiece::CheckFallingDown(delay);
    }
};

class MultiGridObstacleTest : public test::ObstacleBoardTest {
protected:
    /// A 2 × 2 block (element 2141, order 3) anchored at (1, 1) of the test board.
    CountingBlock* Block(bool effectOnce) {
        // Element, size and anchor are set by hand in place of a level record, and have to be
        // there before InitData and AddObstacleToSquare run.
        Build(test::kBoard, 7, test::kOpenTarget);
        auto* block = engine::GameObject::Create("block")->AddComponent<CountingBlock>();
        block->isEffectOnce = effectOnce;
        block->elemInfo = game::GridConfig::GetElementById(2141);
        block->obsInfo.colNum = 2;
        block->obsInfo.rowNum = 2;
        block->square = At(1, 1);
        block->InitData();
        block->AddObstacleToSquare();
        return block;
    }
    // Row by row, matching placeIndex: 0 is (1, 1), 1 is (2, 1), 2 is (1, 2) and 3 is (2, 2).
    std::vector<game::Square*> Covered() const { return {At(1, 1), At(2, 1), At(1, 2), At(2, 2)}; }
};

TEST_F(MultiGridObstacleTest, ABlockFromItsRecordPutsAPlaceholderOnEveryCoveredCell) {
    CountingBlock* block = Block(false);
    ASSERT_EQ(block->obsPlaceholders.size(), 4u);
    EXPECT_EQ(block->occupiedSquares, Covered());
    for (int i = 0; i < 4; ++i) {
        ObsPlaceholder* p = block->obsPlaceholders[static_cast<std::size_t>(i)];
        game::Square* sq = Covered()[static_cast<std::size_t>(i)];
        EXPECT_EQ(p->placeIndex, i);
        EXPECT_EQ(p->Owner(), block);
        EXPECT_EQ(sq->GetTopObstacle(), p) << "order 3 over the cell's own list";
        EXPECT_EQ(p->GetInsId(), block->GetInsId()) << "a fly bomb scores the block once";
        EXPECT_FALSE(sq->CanSpreadNail());
    }
}

// One effect takes one hit off the block within 0.5 s, whatever cells it reaches.
TEST_F(MultiGridObstacleTest, TheOncePerEffectFilterWithinAndAfterHalfASecond) {
    // Four cells hit by effect 5 count once, while effects 5 and 6 count twice. Effect 5 counts
    // again after 0.6 s. Id -1 is never filtered, and without effectOnce nothing is.
    const struct {
        bool effectOnce;
        std::vector<int> hitsAtOnce;  // instance ids hitting cells 0, 1, 2, ... at the same moment
        std::vector<int> hitsLater;   // 0.6 s later
        std::size_t expected;
    } cases[] = {
        {true, {5, 5, 5, 5}, {}, 1}, {true, {5, 6}, {}, 2},     {true, {5}, {5}, 2},
        {true, {-1, -1, -1}, {}, 3}, {false, {5, 5, 5}, {}, 3},
    };
    for (const auto& c : cases) {
        CountingBlock* block = Block(c.effectOnce);
        const std::vector<game::Square*> cells = Covered();
        for (std::size_t i = 0; i < c.hitsAtOnce.size(); ++i)
            cells[i % 4]->DestroyBlock(false, -1, c.hitsAtOnce[i], false);
        // 36 frames at 60 a second are 0.6 s, just past the filter's 0.5 s.
        Frames(36);
        // Starts one cell further on, so a later hit with the same id lands on another cell than
        // the first.
        for (std::size_t i = 0; i < c.hitsLater.size(); ++i)
            cells[(i + 1) % 4]->DestroyBlock(false, -1, c.hitsLater[i], false);
        EXPECT_EQ(block->hitIndices.size(), c.expected);
        engine::Player::Reset();
        SetUp();
    }
}

TEST_F(MultiGridObstacleTest, FreeingTheBlockOpensEveryCellBeforeAnythingFalls) {
    CountingBlock* block = Block(false);
    std::vector<std::size_t> placeholdersWhenFalling;
    for (game::Square* sq : {At(1, 1), At(2, 1)}) {
        // The old piece is handed back while the square still points to it; after SetItem(nullptr)
        // it could no longer be reached from here.
        game::ObjectPooler::Ins()->PutBack(sq->Item()->gameObject());
        sq->SetItem(nullptr);
        auto* probe = engine::GameObject::Create("probe")->AddComponent<FallProbe>();
        probe->square = sq;
        sq->SetItem(probe);
        probe->onFall = [this, &placeholdersWhenFalling] {
            // Counts the placeholders left on all four cells, not just on the probe's own.
            std::size_t left = 0;
            for (game::Square* cell : Covered()) left += cell->placeholderObs.size();
            placeholdersWhenFalling.push_back(left);
        };
    }
    block->ClearPlaceholders();
    // Two entries, so each probe was asked once; both are 0, so the whole block was open by then.
    // Clearing and dropping cell by cell would leave 3 at the first call.
    EXPECT_EQ(placeholdersWhenFalling, (std::vector<std::size_t>{0, 0}));
    EXPECT_TRUE(block->obsPlaceholders.empty() && block->occupiedSquares.empty());
    for (game::Square* cell : Covered()) EXPECT_TRUE(cell->CanTouch());
}

TEST_F(MultiGridObstacleTest, APlaceholderFreedTwiceOnlyLogs) {
    CountingBlock* block = Block(false);
    ObsPlaceholder* p = block->obsPlaceholders[1];
    block->ClearPlaceholder(p, true);
    EXPECT_TRUE(At(2, 1)->placeholderObs.empty());
    EXPECT_EQ(block->obsPlaceholders.size(), 3u);
    // Starts after the first release, so the message can come only from the second.
    engine::LogCapture log;
    block->ClearPlaceholder(p, true);
    EXPECT_TRUE(log.Contains("重复删除"));
    EXPECT_EQ(block->obsPlaceholders.size(), 3u);
}

TEST_F(MultiGridObstacleTest, TheRevealCheckReleasesTheOwnerOnceTheLastCoverIsGone) {
    CountingBlock* block = Block(false);
    block->coverElemId = game::ElementID::Carpet;
    std::vector<game::BoardObstacle*> covers;
    // Just two of the four cells get a cover; the bare ones must not hold up the release.
    for (game::Square* sq : {At(1, 1), At(2, 2)}) {
        auto* cover = engine::GameObject::Create("carpet")->AddComponent<game::BoardObstacle>();
        cover->elementIntId = static_cast<int>(game::ElementID::Carpet);
        sq->obstacles.push_back(cover);
        covers.push_back(cover);
    }
    ObsPlaceholder* p = block->obsPlaceholders[0];
    // The check is asked at cell (1, 1), now bare, yet it must still see the carpet on (2, 2): it
    // looks at all of the owner's cells.
    At(1, 1)->ForgetElement(covers[0]);
    p->CheckEscapable();
    EXPECT_EQ(block->removals, 0) << "carpet left on another cell";
    At(2, 2)->ForgetElement(covers[1]);
    p->CheckEscapable();
    EXPECT_EQ(block->removals, 1);
    // NormalStart stands for no cover here. Without this case, a block with no carpet on its cells
    // would look fully uncovered.
    block->coverElemId = game::ElementID::NormalStart;
    p->CheckEscapable();
    EXPECT_EQ(block->removals, 1) << "a block without a cover is never released this way";
}

TEST_F(MultiGridObstacleTest, AFlyOnceCellRefusesOtherBombsUntilItsBombLetsGo) {
    CountingBlock* block = Block(false);
    block->flyOnceTarget = true;
    ObsPlaceholder* p = block->obsPlaceholders[2];
    // This reservation is on the one placeholder, not on the block, and shuts out bomb 42 while it
    // lasts.
    p->AddFlyBomb(41);
    EXPECT_TRUE(p->CanBeFlyTarget(41));
    EXPECT_FALSE(p->CanBeFlyTarget(42));
    EXPECT_TRUE(p->RemoveFlyBomb(41));
    EXPECT_FALSE(p->CanBeFlyTarget(42)) << "now the owner answers: 42 never chose it";
    // Reserving at the owner is what lets 42 through at the placeholder, which holds no bomb of
    // its own now.
    block->AddFlyBomb(42);
    EXPECT_TRUE(p->CanBeFlyTarget(42));
    EXPECT_FALSE(block->RemoveFlyBomb(42)) << "the owner keeps its reservations";
}

}  // namespace
