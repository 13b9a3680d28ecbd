/*
 * Tests a board cell's behaviour: who takes a hit, when the cell counts as settled, which
 * neighbours it has, how pieces fall into it, what it spawns, and how its sprites and borders are
 * drawn. Apart from the border corner test, each test builds a TextBoard from rows of text,
 * changes a cell by hand, calls one of its methods and reads what the test pieces and obstacles
 * recorded. Obstacles need their record, cell and flags set before they join a cell. Timed rules
 * are driven by stepping frames, so the frame counts are chosen to land on a known side of each
 * limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "match/board/BoardObstacle.h"
#include "match/board/BoardPortal.h"
#include "match/level/Element.h"
#include "match/level/RuleData.h"
#include "tests/match/board/FakeHost.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::BoardObstacle;
using game::Square;

/// An obstacle that records its hits.
class TestObstacle : public BoardObstacle {
public:
    // Declaring the copy constructor suppresses the implicit default one, so both are spelled out;
    // AddComponent creates the obstacle without arguments.
    TestObstacle() = default;
    TestObstacle(const TestObstacle&) = default;
    // Only records the id. The obstacle stays on its cell, so a test can hit it again and compare
    // the whole list.
    void CheckDestroyBlock(int instanceId) override { hits.push_back(instanceId); }
    void SideImpact(int elemId) override { sideHits.push_back(elemId); }
    std::vector<int> hits;
    std::vector<int> sideHits;
};

// GoogleTest builds a new fixture for each test, so host settings and records never carry over.
// Obstacles keep pointers to these records, which therefore have to stay alive as long as the
// obstacles are used.
class SquareTest : public test::EngineTest {
protected:
    test::FakeHost host;
    // The orders are picked around the colour's 1: low (0) lies below a coloured piece and high
    // (3) lies above it.
    game::Element low = Record(2001, 0);
    game::Element high = Record(2002, 3);
    game::Element colour = Record(1001, 1);

    static game::Element Record(int id, int order) {
        game::Element e;
        e.ID = id;
        e.order = order;
        return e;
    }

    // Creates an obstacle and puts it on the cell. With canMoveOut false it holds the cell's item
    // in, which is what shields the item from hits and blocks the column for falling pieces.
    TestObstacle* Obstacle(Square* sq, game::Element* record, bool canMoveOut = true) {
        auto* o = engine::GameObject::Create("obstacle")->AddComponent<TestObstacle>();
        o->elemInfo = record;
        o->square = sq;
        o->canMoveOut = canMoveOut;
        o->isMatchOnce = false;
        // Has to come last: it takes no arguments, so the cell and the record must already be in
        // the fields.
        o->AddObstacleToSquare();
        return o;
    }
};

// The obstacle shield rule, as one table: who takes a hit on a cell.
TEST_F(SquareTest, HitsGoThroughTheShieldRule) {
    struct Case {
        const char* what;
        char piece;  // 'a' plain, '*' collectible
        bool obstacle;
        bool holdsItemIn;  // the obstacle's canMoveOut is false
        bool locked;
        bool bombArea;
        // Ids the obstacle should have recorded, in order. Compared only when the case has an
        // obstacle.
        std::vector<int> obstacleHits;
        int itemDestroyed;
    };
    // Read together, the rows give the rule. A bomb area always reaches the obstacle, and reaches
    // the item too if the obstacle lets it out or the item is locked. A match hit on a plain piece
    // stops at a holding obstacle, while on a collectible it passes the obstacle by.
    const std::vector<Case> cases = {
        {"bomb area, holding obstacle shields the item", 'a', true, true, false, true, {7}, 0},
        {"bomb area, a locked item under it is destroyed", 'a', true, true, true, true, {7}, 1},
        {"bomb area, open obstacle: both are hit", 'a', true, false, false, true, {7}, 1},
        {"bomb area, no obstacle", 'a', false, false, false, true, {}, 1},
        {"match hit on a plain piece under a holding obstacle", 'a', true, true, false, false, {-1}, 0},
        {"match hit on a collectible: no obstacle is hit", '*', true, true, false, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each case keeps the call counters at zero. The row becomes "ab" or "*b".
        test::TextBoard board({std::string(1, c.piece) + "b"});
        Square* sq = board.At(0, 0);
        auto* piece = static_cast<test::TestPiece*>(sq->Item());
        piece->locked = c.locked;
        // The table says "holds in" and the helper takes "can move out", hence the negation.
        TestObstacle* o = c.obstacle ? Obstacle(sq, &high, !c.holdsItemIn) : nullptr;
        // Bomb cases pass instance id 7 and match cases pass -1, so the recorded list also shows
        // which kind of hit arrived.
        sq->DestroyItem(c.bombArea, 1001, c.bombArea ? 7 : -1, false);
        if (o) {
            EXPECT_EQ(o->hits, c.obstacleHits);
        }
        EXPECT_EQ(piece->destroyCalls, c.itemDestroyed);
        // An item that was not hit still has its initial false here, whatever kind of hit the case
        // used.
        EXPECT_EQ(piece->lastBombArea, c.itemDestroyed ? c.bombArea : false);
    }
}

TEST_F(SquareTest, OneBombHitsACellOncePerHalfSecond) {
    test::TextBoard board({"ab"});
    Square* sq = board.At(0, 0);
    auto* piece = static_cast<test::TestPiece*>(sq->Item());
    // This obstacle lets its item out, so hits reach the piece as well and its lastAttacked flag
    // can be read.
    TestObstacle* o = Obstacle(sq, &low);
    sq->DestroyItem(55, false);
    // No frame runs between the two calls, so the second falls inside the half second for the same
    // id 55 and the obstacle must not record it.
    sq->DestroyItem(55, false);
    EXPECT_EQ(o->hits, (std::vector<int>{55}));
    EXPECT_TRUE(piece->lastAttacked) << "the repeat hit reaches the item as already attacked";
    // At 1/60 s a frame, 40 frames are about 0.67 s; 30 would land exactly on the limit.
    Frames(40);  // past 0.5 s
    sq->DestroyItem(55, false);
    EXPECT_EQ(o->hits, (std::vector<int>{55, 55}));
}

TEST_F(SquareTest, SideHitsReachTheTopObstacleAndTheItemBelowItsOrder) {
    for (bool obstacleAbove : {true, false}) {
        SCOPED_TRACE(obstacleAbove ? "obstacle above the item" : "obstacle below the item");
        test::TextBoard board({"ab"});
        Square* target = board.At(1, 0);
        auto* item = static_cast<test::TestPiece*>(target->Item());
        // Gives the piece order 1, to be compared with the obstacle's 3 in the first round and 0
        // in the second.
        item->elemInfo = &colour;
        TestObstacle* o = Obstacle(target, obstacleAbove ? &high : &low);
        // Only the left cell is hit. The right cell learns of it as a side hit carrying the id
        // 1001.
        board.At(0, 0)->DestroyItem(false, 1001, false);  // a plain match next to it
        EXPECT_EQ(o->sideHits, (std::vector<int>{1001}));
        // With order 3 the obstacle covers the item, which must record nothing; with order 0 both
        // the obstacle and the item get the side hit.
        EXPECT_EQ(item->sideHits, obstacleAbove ? std::vector<int>{} : std::vector<int>{1001});
    }
}

TEST_F(SquareTest, CoveredByABlockingMultiCellObstacleIgnoresHits) {
    test::TextBoard board({"ab"});
    Square* sq = board.At(0, 0);
    auto* owner = engine::GameObject::Create("letter")->AddComponent<TestObstacle>();
    // Set on the owner alone. The cell holds only the placeholder, so it has to follow belongToObs
    // to find out that attacks are blocked.
    owner->blockAttack = true;
    owner->elemInfo = &high;
    auto* placeholder = engine::GameObject::Create("placeholder")->AddComponent<TestObstacle>();
    placeholder->belongToObs = owner;
    placeholder->elemInfo = &high;
    // Goes straight into the placeholder list; the cell's ordinary obstacle list stays empty, so
    // the blocking can come only from here.
    sq->placeholderObs.push_back(placeholder);
    auto* piece = static_cast<test::TestPiece*>(sq->Item());
    sq->DestroyItem(9, false);
    sq->SideImpace(1001);
    EXPECT_EQ(piece->destroyCalls, 0);
    EXPECT_TRUE(placeholder->hits.empty());
    EXPECT_TRUE(placeholder->sideHits.empty());
    // The piece's own target check must take the cover into account too, not just the cell's hit
    // methods.
    EXPECT_FALSE(piece->CanBeHammerTarget());
}

TEST_F(SquareTest, StabilityAndTheOneSecondEmptyPeriod) {
    test::TextBoard board({"ab"});
    Square* sq = board.At(0, 0);
    // Must exist before the IsStable call whose message is checked.
    engine::LogCapture log;
    EXPECT_TRUE(sq->IsStable(true));
    sq->Item()->falling = true;
    EXPECT_FALSE(sq->IsStable(true));
    // The text is matched literally, so changing the wording or the order of the flags in that
    // message breaks this test.
    EXPECT_TRUE(log.Contains("check win lose block check by Item True True False True True True True False"));
    sq->Item()->falling = false;
    sq->SetPlayingEffects(1);
    EXPECT_FALSE(sq->IsStable(false));
    EXPECT_FALSE(sq->IsEmpty()) << "a cell with effects is not empty";
    // Taking away more than is running leaves the count at 0 instead of going negative.
    sq->SetPlayingEffects(-5);
    EXPECT_EQ(sq->PlayingEffects(), 0);

    TestObstacle* o = Obstacle(sq, &high);
    o->playAnimCount = 1;
    EXPECT_FALSE(sq->IsStable(false));
    // Cleared so that the next checks depend on the emptied cell alone.
    o->playAnimCount = 0;

    sq->SetItem(nullptr);
    // The same cell is unsettled for IsStable(true) but settled for IsStable(false): the
    // recent-emptying period counts only when the argument is true.
    EXPECT_FALSE(sq->IsStable(true)) << "emptied within the last second";
    EXPECT_TRUE(sq->blockCheckWinLose);
    EXPECT_TRUE(sq->IsStable(false));
    // Earlier steps may already have asked for checks, so only the difference counts. The end of
    // the period must ask exactly once.
    const int before = host.winLoseChecks;
    // 70 frames at 1/60 s are about 1.17 s.
    Frames(70);  // past 1 s
    EXPECT_FALSE(sq->shouldNotBeEmpty);
    EXPECT_EQ(host.winLoseChecks, before + 1);
    EXPECT_TRUE(sq->IsStable(true));
}

TEST_F(SquareTest, NeighboursStayOnTheBoardAndSkipHoles) {
    test::TextBoard board({
        "a#b",
        "cde",
    });
    auto* field = board.field;
    // Cells are numbered from 1, row by row. On this board (2, 0) is number 3 and number 4 is (0,
    // 1), so simply adding one would step onto the next row.
    EXPECT_EQ(board.At(2, 0)->GetNeighborRight(), nullptr) << "no wrap onto the next row";
    EXPECT_EQ(board.At(0, 1)->GetNeighborLeft(), nullptr) << "no wrap onto the row above";
    EXPECT_EQ(board.At(2, 1)->GetNeighborBottom(), nullptr);
    EXPECT_EQ(board.At(2, 1)->GetNeighborBottom(true), board.At(2, 1)) << "safe clamps";
    EXPECT_EQ(board.At(0, 0)->GetNeighborTop(true), board.At(0, 0));
    // Valid numbers are 1 to 6 here. For (2, 1) the number is 1 * 3 + 2 + 1 = 6.
    EXPECT_EQ(field->GetSquare(0), nullptr);
    EXPECT_EQ(field->GetSquare(7), nullptr);
    EXPECT_EQ(field->GetSquare(6), board.At(2, 1));
    // The column has to be checked by itself: 0 * 3 + 3 + 1 = 4 is a valid number, but it belongs
    // to (0, 1). In the same way (-1, 1) would give 3, which is (2, 0).
    EXPECT_EQ(field->GetSquare(3, 0), nullptr);
    EXPECT_EQ(field->GetSquare(-1, 1), nullptr);
    EXPECT_EQ(board.At(1, 1)->GetAllNeghborsCross(), (std::vector<Square*>{board.At(0, 1), board.At(2, 1)}))
        << "bottom, top, left, right; the hole above is left out";
    EXPECT_EQ(board.At(1, 1)->GetAroundSquare(glm::vec2(0, 1)), board.At(1, 0)) << "up is the row above";
    // A diagonal offset gives null even though (2, 0) is a cell of the board.
    EXPECT_EQ(board.At(1, 1)->GetAroundSquare(glm::vec2(1, 1)), nullptr);
    EXPECT_EQ(board.At(1, 1)->GetAroundSquare(game::Direction::None), nullptr);
    EXPECT_EQ(board.At(0, 1)->GetPreviousSquare(), board.At(0, 0));
}

TEST_F(SquareTest, CellsAndPiecesForgetEachOtherWhenOneGoes) {
    test::TextBoard board({"ab"});
    Square* left = board.At(0, 0);
    // Takes effect at once, so the cell's link can be checked without running a frame.
    engine::DestroyImmediate(left->Item()->gameObject());
    EXPECT_EQ(left->Item(), nullptr);

    Square* right = board.At(1, 0);
    // Fetched before the cell goes, since it can't be reached through the cell afterwards. The
    // piece is not a child of the cell, so it survives the cell's destruction.
    game::BoardItem* piece = right->Item();
    TestObstacle* o = Obstacle(right, &high);
    engine::DestroyImmediate(o->gameObject());
    EXPECT_TRUE(right->obstacles.empty());
    engine::DestroyImmediate(right->gameObject());
    EXPECT_EQ(piece->square, nullptr);
    // The board must drop its entry as well, or the lookup would return a destroyed cell.
    EXPECT_EQ(board.field->GetSquare(1, 0), nullptr);
}

TEST_F(SquareTest, TutorialLiftKeepsTheStackingOnTheUiLayer) {
    test::TextBoard board({"ab"});
    Square* sq = board.At(0, 0);
    auto addSprite = [](engine::GameObject* go, const char* layer, int order) {
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sortingLayerName = layer;
        r->sortingOrder = order;
    };
    game::BaseElement* item = sq->Item();
    // The item and the obstacle both start at order 5 and are kept apart only by their layers.
    // Moved to one layer with the same order they would tie, which the different lifts of 30 and
    // 40 prevent.
    addSprite(item->gameObject(), "Default", 5);
    item->InitSpriteOrder();
    auto* o = engine::GameObject::Create("obstacle");
    addSprite(o, "Obstacle", 5);
    // Built by hand and not with the Obstacle helper, because the sprite has to be on the object
    // before the obstacle component is added.
    auto* obstacle = o->AddComponent<TestObstacle>();
    obstacle->elemInfo = &high;
    obstacle->square = sq;
    obstacle->AddObstacleToSquare();
    addSprite(sq->gameObject(), "Board", 0);
    sq->SprRenderer = sq->gameObject()->GetComponents<engine::SpriteRenderer>();
    // Records the values that ResetOrderFromGuide goes back to, so it must run before the
    // highlight changes them.
    sq->SaveInitOrder();

    sq->SetHighlightInGuide();
    EXPECT_EQ(item->SprRenderer()[0]->sortingLayerName, "UI");
    EXPECT_EQ(item->SprRenderer()[0]->sortingOrder, 5 + 30);
    EXPECT_EQ(obstacle->SprRenderer()[0]->sortingOrder, 5 + 40) << "the obstacle still draws over the item";
    // The cell's own sprite stays on its layer while the contents are lifted.
    EXPECT_EQ(sq->SprRenderer[0]->sortingLayerName, "Board");
    EXPECT_EQ(Square::GetIndexBySortingName("Item Mask"), 2);
    EXPECT_EQ(Square::GetIndexBySortingName("Board"), 0);

    sq->ResetOrderFromGuide();
    EXPECT_EQ(item->SprRenderer()[0]->sortingLayerName, "Default");
    EXPECT_EQ(obstacle->SprRenderer()[0]->sortingOrder, 5);
}

TEST_F(SquareTest, AnEmptiedCellPullsInThePieceAboveAfterTheFallDelay) {
    test::TextBoard board({"a", ".", "b"});
    Square* middle = board.At(0, 1);
    // TextBoard does not set up fall paths, so the cell that feeds this one is named by hand.
    middle->sequenceBeforeThisSquare = {board.At(0, 0)};
    auto* above = static_cast<test::TestPiece*>(board.At(0, 0)->Item());
    Frames(1);  // a frame of 1/60 s is running
    middle->CheckItemIsNull(true);
    // The wait is 0.05 s plus one frame, or four frames of 1/60 s. After three the piece must not
    // have been asked; after five it must have been asked exactly once.
    Frames(3);  // 0.05 s plus one frame have not passed yet
    EXPECT_EQ(above->fallChecks, 0);
    Frames(2);
    EXPECT_EQ(above->fallChecks, 1);
}

TEST_F(SquareTest, ABlockedColumnIsFedFromTheSideLeftFirst) {
    test::TextBoard board({
        "ab.",
        "c.d",
    });
    Square* cell = board.At(1, 1);
    // (1, 0) holds its item in: nothing comes straight down.
    board.At(1, 0)->SetItem(nullptr);
    // The cell above is now empty and also closed by a holding obstacle, so the search has to turn
    // to the diagonals. Of those, (0, 0) has a piece and (2, 0) is empty.
    Obstacle(board.At(1, 0), &high, false);
    cell->sequenceBeforeThisSquare = {board.At(1, 0)};
    auto* left = static_cast<test::TestPiece*>(board.At(0, 0)->Item());
    cell->DispachFall();
    EXPECT_EQ(left->fallChecks, 1) << "the upper-left piece falls in diagonally";

    test::TextBoard cut({"#.", "..", "ab"});
    // Below a hole: only the upper right can feed the cell (the upper left is off the board).
    auto* right = cut.Put(cut.At(1, 0), 1, true);
    // The cell under the hole has no column to draw from. The piece just put at (1, 0) is its
    // upper right neighbour and must be asked.
    cut.At(0, 1)->DispachFall();
    EXPECT_EQ(right->fallChecks, 1);
}

TEST_F(SquareTest, SpawnGuardFavoursColoursAlreadyTwiceOnTheBoard) {
    test::TextBoard board({"."});
    // Starts all six colours at one piece each. Raising 1002 to two then turns its answer to
    // false, while 1004, still at one, keeps answering true.
    for (int c = 1001; c <= 1006; ++c) board.field->AddCount(c, 1);
    EXPECT_TRUE(board.At(0, 0)->WillCauseOver(1003));
    board.field->AddCount(1002, 1);
    EXPECT_FALSE(board.At(0, 0)->WillCauseOver(1002)) << "a third 1002 would stand on the board";
    EXPECT_TRUE(board.At(0, 0)->WillCauseOver(1004));
}

TEST_F(SquareTest, SideFallTests) {
    test::TextBoard board({".", "a", ".", "."});
    Square* bottom = board.At(0, 3);
    // Listed from the nearest cell upwards, the order in which the cell looks for a piece, a block
    // or a spawner.
    bottom->sequenceBeforeThisSquare = {board.At(0, 2), board.At(0, 1), board.At(0, 0)};
    EXPECT_FALSE(bottom->IsNeedSideFall()) << "a piece above comes straight down";
    EXPECT_TRUE(bottom->IsHaveItemsAbove());
    EXPECT_FALSE(bottom->IsHaveSolidAbove());
    board.At(0, 1)->SetItem(nullptr);
    // Swaps the piece at (0, 1) for an obstacle that holds its cell, so nothing can come straight
    // down any more.
    Obstacle(board.At(0, 1), &high, false);
    EXPECT_TRUE(bottom->IsNeedSideFall());
    EXPECT_TRUE(bottom->IsHaveSolidAbove());
    // The spawner at (0, 0) lies beyond the block at (0, 1), so it can't feed the bottom cell and
    // a side fall is still needed.
    board.At(0, 0)->isEnterPoint = true;
    EXPECT_TRUE(bottom->IsNeedSideFall()) << "the block comes before the spawner";
}

TEST_F(SquareTest, PortalsLinkTheirCells) {
    test::TextBoard board({
        "ab",
        "cd",
        "ef",
    });
    Square* entrance = board.At(0, 0);
    Square* exit = board.At(1, 2);
    test::BarePortal* out = test::LinkPortal(entrance, exit).exit;
    EXPECT_EQ(entrance->GetBottomSquareWithPortal(), exit);
    EXPECT_EQ(exit->GetTopSquareWithPortal(), entrance);
    // The link is followed from the entrance only. (1, 1) still falls into (1, 2), although that
    // cell names the entrance as the one above it.
    EXPECT_EQ(board.At(1, 1)->GetBottomSquareWithPortal(), exit) << "other cells fall straight";
    EXPECT_EQ(board.At(1, 1)->GetTopSquareWithPortal(), board.At(1, 0));
    auto elems = exit->GetBaseElems(nullptr, false, true);
    // The exit cell also holds a piece, so two elements are expected, with the portal end second.
    ASSERT_EQ(elems.size(), 2u);
    EXPECT_EQ(elems[1], static_cast<game::BaseElement*>(out));
}

TEST_F(SquareTest, DrawsFollowRulesLimitsAndTheSeed) {
    test::TextBoard board({"..", ".."});
    // The colours a spawner draws from when no rule applies; the rank test below also indexes this
    // list.
    board.field->appearItems = {1001, 1002, 1003, 1004};
    Square* sq = board.At(0, 0);

    // A rule whose only entry is a drop-limited target already on the board
    // as often as needed disappears; the spawner falls back to the colours.
    host.dropLimited = {1201};
    // One piece of 1201 is needed and one is counted on the board, so nothing is left to drop.
    host.targets[1201] = 1;
    board.field->AddCount(1201, 1);
    game::RuleData limited;
    limited.rates.Set(1201, 10);
    limited.SetData();
    std::vector<game::RuleData*> rules{&limited};
    // The list is passed by reference and changed: the draw empties the rule's rates and takes the
    // rule out of the list.
    const int drawn = sq->GetRandomGenId(rules, false);
    EXPECT_GE(drawn, 1001);
    EXPECT_LE(drawn, 1004);
    EXPECT_TRUE(rules.empty());
    EXPECT_TRUE(limited.itemRates.empty());

    // A limit of three draws turns the rule off.
    game::RuleData three;
    // A single entry makes the draw certain, so the test depends on no random number.
    three.rates.Set(1005, 10);
    three.limitNumPRound = 3;
    three.SetData();
    std::vector<game::RuleData*> threeRules{&three};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sq->GetRandomGenId(threeRules, false), 1005);
    EXPECT_FALSE(three.active);
    // Counts the draws made, up to the limit of 3; reaching it clears active.
    EXPECT_EQ(three.curLeftCount, 3);

    // Ranks of the colour order are turned into colours.
    game::RuleData ranked;
    ranked.rates.Set(2, 10);
    ranked.SetData();
    std::vector<game::RuleData*> rankedRules{&ranked};
    // Ranks start at 0, so rank 2 is the third entry of appearItems, 1003.
    EXPECT_EQ(sq->GetRandomGenId(rankedRules, true), 1003);

    // A cell's own generator repeats its draws for the same seed.
    std::vector<int> first, second;
    std::vector<game::RuleData*> none;
    for (auto* out : {&first, &second}) {
        // Seeding again before each run restarts the cell's generator, so both lists of 20 draws
        // must match.
        sq->SetRandomSeed(1234);
        for (int i = 0; i < 20; ++i) out->push_back(sq->GetRandomGenId(none, true));
    }
    EXPECT_EQ(first, second);
}

TEST_F(SquareTest, BonusTimeNeverSpawnsTheColourBelow) {
    test::TextBoard board({".", ".", "a"});
    board.field->appearItems = {1001, 1002};
    // The exclusion is tested in the won state. The nearest piece below is 'a' (1001), two rows
    // down past an empty cell, which leaves 1002 as the only choice.
    host.status = game::GameState::Win;
    Square* top = board.At(0, 0);
    top->SetRandomSeed(7);
    std::vector<game::RuleData*> none;
    // If 1001 were still allowed, thirty even draws would hardly ever all give 1002.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(top->GetRandomGenId(none, false), 1002);
}

TEST_F(SquareTest, FlyBombWeightCountsTargetsAboveAndEmptyCellsBelow) {
    // Two matching pieces above (the 1st and 2nd cell up) and one empty cell below.
    test::TextBoard board({"c", "c", "a", ".", "b"});
    for (int r : {0, 1}) {
        auto* piece = board.At(0, r)->Item();
        piece->elementIntId = 1201;
        piece->AddFlyBomb(-1);
    }
    Square* sq = board.At(0, 2);
    EXPECT_EQ(sq->GetWeight(), 1);
    sq->SetCalPrioElementID(1201);
    // Only the id to look for changes between the two calls, and it lifts the weight from 1 to 8.
    EXPECT_EQ(sq->GetWeight(), 3 + 2 + 4 - 1);
}

TEST_F(SquareTest, AnUpperSpawnerTakesOverTheColumnOnceTheBlockGoes) {
    // Two spawners in one column, split at (0, 1) by an obstacle that is now gone.
    test::TextBoard board({".", ".", ".", "."});
    Square* upper = board.At(0, 0);
    Square* lower = board.At(0, 2);
    upper->isEnterPoint = lower->isEnterPoint = true;
    // Sequences run from the bottom cell up to the spawner. The lower part still has its own
    // shorter list, as it had while the column was split.
    const std::vector<Square*> whole{board.At(0, 3), lower, board.At(0, 1), upper};
    const std::vector<Square*> below{board.At(0, 3), lower};
    for (Square* s : {upper, board.At(0, 1)}) s->sequence = whole;
    for (Square* s : below) s->sequence = below;
    // Called on the cell where the block stood. The lower spawner must give up its role and take
    // over the full list, or the column would keep two sources.
    board.At(0, 1)->UnicomEnterPoint();
    EXPECT_TRUE(upper->isEnterPoint);
    EXPECT_FALSE(lower->isEnterPoint);
    EXPECT_EQ(lower->sequence, whole);
    EXPECT_EQ(lower->sequenceBeforeThisSquare, (std::vector<Square*>{upper}));
}

}  // namespace

namespace {

TEST_F(SquareTest, OuterCornerArmsAreResetAndCroppedToTheirFixedValues) {
    // Builds the left/up hierarchy that the border code finds by name. The odd start position (9,
    // 9, 2) shows that the reset overwrites all three coordinates.
    const auto corner = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        engine::GameObject* left = engine::GameObject::Create("left");
        left->transform()->SetParent(go->transform(), false);
        engine::GameObject* up = engine::GameObject::Create("up");
        up->transform()->SetParent(left->transform(), false);
        up->transform()->SetLocalPosition({9.0f, 9.0f, 2.0f});
        return go->transform();
    };
    engine::Transform* first = corner("first");
    engine::Transform* second = corner("second");
    const auto up = [](engine::Transform* c) { return c->Find("left/up"); };
    for (engine::Transform* c : {first, second}) {
        Square::ResetOutBorder(c);
        EXPECT_TRUE(c->Find("left")->gameObject()->activeSelf());
        // Compared exactly, which holds because the reset assigns fixed values and doesn't adjust
        // the old ones.
        EXPECT_EQ(up(c)->localPosition(), glm::vec3(0.72f, 0.1024973f, 0.0f));
        EXPECT_EQ(up(c)->localScale(), glm::vec3(4.42502f, 1.0f, 1.0f));
    }
    // The first gives up its arm; the second's arm is shortened and lowered.
    Square::CropOutBorder(first, second);
    EXPECT_FALSE(first->Find("left")->gameObject()->activeSelf());
    EXPECT_EQ(up(first)->localPosition(), glm::vec3(0.72f, 0.1024973f, 0.0f));
    EXPECT_TRUE(second->Find("left")->gameObject()->activeSelf());
    EXPECT_EQ(up(second)->localPosition(), glm::vec3(0.72f, 0.0f, 0.0f));
    EXPECT_EQ(up(second)->localScale(), glm::vec3(3.4f, 1.0f, 1.0f));

    struct Angle {
        glm::ivec2 side;
        int degrees;
    };
    // With y pointing up, the angles run clockwise from 0 at the top: right 90, down 180, left
    // 270.
    for (const Angle a : {Angle{{1, 0}, 90}, Angle{{-1, 0}, 270}, Angle{{0, 1}, 0}, Angle{{0, -1}, 180}})
        EXPECT_EQ(Square::GetBorderAngle(a.side), a.degrees);
}

}  // namespace
