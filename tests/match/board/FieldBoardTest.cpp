/*
 * Builds whole boards from sample levels and from small ones made in code, and checks the first
 * fill, the fall order, the outline, the spawner masks and the refill of an empty cell. The
 * fixture writes its own pool settings and templates to a temporary resources folder, so the board
 * is made of simple test pieces. A build takes its level, random numbers and move check from the
 * host, so these must be set before CreateField. Boards built one after another share the pools,
 * and a test puts all objects back before it builds again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/pools/ObjectPooler.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SpriteMask.h"
#include "engine/Transform.h"
#include "match/board/BoardObstacle.h"
#include "match/board/CombineManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/GridConfig.h"
#include "match/level/LevelFile.h"
#include "tests/match/board/FakeHost.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using game::Square;

// Any move of one piece into a neighbour that makes a match.
bool AnyMove(const game::FieldBoard& field) {
    // Each piece is tried in its four neighbours and judged at the neighbour only. That is enough,
    // since a swap's other half is tried when the loop reaches the other cell.
    auto& manager = game::CombineManager::Ins();
    for (Square* from : field.nonEmtpySquares) {
        if (!from->Item() || !from->CanGoOutAndTouch()) continue;
        for (Square* to :
             {from->GetNeighborRight(), from->GetNeighborBottom(), from->GetNeighborLeft(), from->GetNeighborTop()}) {
            // A hole or a cell that can't give up its piece can't take part in a swap.
            if (!to || to->isSqNone || !to->CanGoOutAndTouch()) continue;
            // Asks without locking and without moving anything, so the check can run in the middle
            // of a fill and leave the board as it was.
            if (manager.GetMatchCombine(to, false, true, from).shapeType != game::ShapeType::None) return true;
        }
    }
    return false;
}

/// Pools of cells, colour pieces and the sample levels' obstacles, from a
/// resources folder of the test's own.
class FieldBoardTest : public test::EngineTest {
protected:
    // Declared before the folder that points into it, so it is destroyed after it.
    test::TempDir dir;
    test::FakeHost host;
    test::ContentFolder folder;

    void SetUp() override {
        test::EngineTest::SetUp();
        // SetUp runs for each test, but the type names need registering only once per process,
        // which the static initialiser ensures.
        static const bool registered = [] {
            engine::ComponentRegistry::Register<Square>("Match.Square");
            engine::ComponentRegistry::Register<test::TestPiece>("TestPiece");
            engine::ComponentRegistry::Register<test::TestCollectible>("TestCollectible");
            engine::ComponentRegistry::Register<game::BoardObstacle>("TestObstacle");
            return true;
        }();
        (void)registered;
        game::GridConfig::Init();
        folder.Use(dir.Path() / "Resources");
        test::ContentFolder::DevelopmentConfig();
        // Colour and obstacle pools give no path; their templates are written below to DropItems
        // and ObsItems under the pool's name. The other pools name their template.
        dir.Write("Resources/Scriptable/PoolSettings.json", R"({
            "dropItems": [{"poolName": "NORMAL", "amountToPool": 0}, {"poolName": "Diamond"}],
            "obstacles": [{"poolName": "Frozen"}, {"poolName": "PortalEnterance"}],
            "others": [{"poolName": "EmptySquare", "objectPath": "Modules/Match/Prefabs/Board/EmptySquare"},
                       {"poolName": "Border", "objectPath": "Modules/Match/Prefabs/Board/Border"},
                       {"poolName": "inCorner", "objectPath": "Modules/Match/Prefabs/Board/inCorner"},
                       {"poolName": "outCorner", "objectPath": "Modules/Match/Prefabs/Board/outCorner"}]})");
        dir.Write("Resources/Res/Modules/Match/Prefabs/Board/Border.prefab", R"({"name": "Border"})");
        dir.Write("Resources/Res/Modules/Match/Prefabs/Board/inCorner.prefab", R"({"name": "inCorner"})");
        // The corner has nested "left" and "up" children because the outline code switches arms
        // off by name, and a test looks for that.
        dir.Write("Resources/Res/Modules/Match/Prefabs/Board/outCorner.prefab",
                  R"({"name": "outCorner", "children": [{"name": "left", "children": [{"name": "up"}]}]})");
        Template("Board/EmptySquare", "Match.Square");
        Template("DropItems/NORMAL", "TestPiece");
        Template("DropItems/Diamond", "TestCollectible");
        Template("ObsItems/Frozen", "TestObstacle", R"({"elementId": 2001})");
        Template("ObsItems/PortalEnterance", "TestObstacle", R"({"elementId": 2081})");
    }
    void TearDown() override {
        game::MessageCenter::ClearAll();
        // The resources folder is handed back before the engine is shut down, and before the
        // temporary folder goes with the fixture.
        folder.Restore();
        test::EngineTest::TearDown();
    }

    void Template(const std::string& path, const std::string& type, const std::string& fields = "{}") const {
        // Writes a template with one component. `fields` goes in as it stands, so it must be a
        // JSON object: Frozen becomes {"type": "TestObstacle", "fields": {"elementId": 2001}}.
        dir.Write("Resources/Res/Modules/Match/Prefabs/" + path + ".prefab",
                  R"({"name": "t", "components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}");
    }

    // Reads a sample level and prepares it for building. The result is null when the text can't be
    // read, so callers assert on it first.
    static std::unique_ptr<game::LevelData> Level(int id) {
        const auto path = test::ContentDir() / "Resources" / "Level" / (std::to_string(id) + ".json");
        auto level = game::LevelFile::Read(test::ReadFile(path), std::to_string(id));
        if (level) level->PretreatData();
        return level;
    }

    /// Builds `level` with `seed`; the element id of every cell (−1 hole, 0 empty).
    std::vector<int> Build(game::LevelData& level, int seed, game::FieldBoard*& field) {
        // Starts the random numbers afresh, so a build depends on the seed alone and not on
        // earlier builds.
        host.rnd = game::SeededRandom(seed);
        // The host keeps a bare pointer, so the level must outlive the use of the board.
        host.level = &level;
        field = engine::GameObject::Create("FieldBoard")->AddComponent<game::FieldBoard>();
        // Refers to the caller's variable, which must stay alive as long as the check can run. It
        // is set before CreateField, which asks it whether the fill has a move.
        host.moveCheck = [&field] { return AnyMove(*field); };
        EXPECT_TRUE(field->CreateField());
        std::vector<int> cells;
        // One entry per cell in board order, so position i belongs to cell i + 1.
        for (Square* sq : field->squaresArray)
            cells.push_back(sq->isSqNone ? -1 : sq->Item() ? sq->Item()->elementIntId : 0);
        return cells;
    }
};

TEST_F(FieldBoardTest, EverySampleLevelFillsWithoutMatchesAndWithAMove) {
    for (int id = 1; id <= 5; ++id) {
        for (int seed : {-2, 1, 77, 4242}) {
            SCOPED_TRACE("level " + std::to_string(id) + " seed " + std::to_string(seed));
            auto level = Level(id);
            ASSERT_NE(level, nullptr);
            // The value -2 in the list stands for the seed written in the level itself.
            const int useSeed = seed == -2 ? level->randomSeed : seed;
            game::FieldBoard* field = nullptr;
            const std::vector<int> first = Build(*level, useSeed, field);
            for (Square* sq : field->nonEmtpySquares) {
                if (!sq->Item()) continue;
                // Judges the whole region of the cell without locking, so the test leaves the
                // pieces as they are for the move check.
                EXPECT_EQ(game::CombineManager::Ins().GetMatchCombine(sq, false, false, nullptr).shapeType,
                          game::ShapeType::None)
                    << "ready match at cell " << sq->index;
            }
            EXPECT_TRUE(AnyMove(*field));
            for (std::size_t i = 0; i < level->initElements.size() && i < first.size(); ++i) {
                // A 0 in the level leaves the cell to the random fill, and a hole holds nothing,
                // so neither has a fixed piece to compare.
                if (level->initElements[i] != 0 && first[i] != -1) {
                    EXPECT_EQ(first[i], level->initElements[i]) << "fixed pieces stay";
                }
            }

            // The second build takes its objects from the refilled pools, so the comparison also
            // shows that used pieces carry nothing over.
            game::ObjectPooler::Ins()->PutBackAllObjects();
            // Reads the level again, so that nothing the first build changed in it can affect the
            // second.
            auto again = Level(id);
            game::FieldBoard* second = nullptr;
            EXPECT_EQ(Build(*again, useSeed, second), first) << "the same seed gives the same board";
        }
    }
}

TEST_F(FieldBoardTest, ColoursSpawnersSequencesAndObstacles) {
    auto level = Level(2);
    ASSERT_NE(level, nullptr);
    game::FieldBoard* field = nullptr;
    Build(*level, 5, field);
    EXPECT_EQ(field->maxCol, 8);
    // Eight columns by eight rows make 64 cells, less the four holes.
    EXPECT_EQ(field->nonEmtpySquares.size(), 60u) << "four holes";
    EXPECT_EQ(field->appearItems.size(), 5u) << "the five colours of its spawn rule, nothing added";
    EXPECT_TRUE(field->GetSquare(2)->isEnterPoint);
    EXPECT_FALSE(field->GetSquare(10)->isEnterPoint);
    EXPECT_EQ(field->GetSquare(19)->obstacles.size(), 1u);
    EXPECT_EQ(field->GetCount(2001), 16);
    // Column 1 falls from its spawner (cell 2) to the bottom row; the sequence runs bottom first.
    Square* spawner = field->GetSquare(2);
    ASSERT_FALSE(spawner->sequence.empty());
    EXPECT_EQ(spawner->sequence.back(), spawner);
    // Cell 58 is 2 + 7 * 8, the last row of the same column. The spawner, seven cells above it,
    // has order 7, counted from 0 at the bottom.
    EXPECT_EQ(spawner->sequence.front(), field->GetSquare(58));
    EXPECT_EQ(spawner->orderInSequence, 7);
    // The list holds the cells a piece passes before this one, from 50 just above up to the
    // spawner at 2.
    EXPECT_EQ(field->GetSquare(58)->sequenceBeforeThisSquare.size(), 7u);
    EXPECT_EQ(field->GetSquare(58)->sequenceBeforeThisSquare.front(), field->GetSquare(50)) << "nearest first";
}

// Border pieces drawn under each cell, by kind and angle.
std::multiset<std::string> Borders(const Square* sq) {
    std::multiset<std::string> out;
    for (engine::Transform* t : sq->transform()->Children()) {
        // Children that are switched off are not drawn and don't count.
        if (!t->gameObject()->activeSelf()) continue;
        // Brings the angle to 0..359 after rounding: -90 becomes 270, and a tiny negative error
        // becomes 360 and then 0.
        const int angle = static_cast<int>(std::lround(t->localEulerAngles().z + 360.0f)) % 360;
        // Cuts the name at the first bracket, where an instance's suffix begins; without a bracket
        // the whole name stays. A multiset keeps equal pieces apart, so doubles show.
        out.insert(t->gameObject()->name.substr(0, t->gameObject()->name.find('(')) + "@" + std::to_string(angle));
    }
    return out;
}

// Makes a small level without fixed pieces. Holes and spawners are given as cell numbers from 1,
// and the size takes rows first, the other way round from this function's arguments.
game::LevelData Shape(int cols, int rows, std::vector<int> holes, std::vector<int> spawners) {
    game::LevelData level;
    level.id = 98;
    level.boardSize = game::VectorPos(rows, cols);
    level.randomSeed = 1;
    level.emptyPos = std::move(holes);
    level.initElements.assign(static_cast<std::size_t>(cols * rows), 0);
    // An empty rule is enough: being listed here is what makes the cell a spawner.
    for (int cell : spawners) level.dropGridWeight.Set(cell, {});
    return level;
}

TEST_F(FieldBoardTest, OutlineCornersAndEdges) {
    // A single real cell among holes: four outer corners, cropped pairwise, no edge.
    game::LevelData lone = Shape(3, 3, {1, 2, 3, 4, 6, 7, 8, 9}, {});
    game::FieldBoard* field = nullptr;
    // No move check is set, so the host's fixed "yes" accepts the fill, although a single cell
    // could never have a move.
    host.level = &lone;
    field = engine::GameObject::Create("FieldBoard")->AddComponent<game::FieldBoard>();
    ASSERT_TRUE(field->CreateField());
    const auto lonely = Borders(field->GetSquare(5));
    EXPECT_EQ(lonely, (std::multiset<std::string>{"outCorner@0", "outCorner@90", "outCorner@180", "outCorner@270"}));
    int cropped = 0;
    // Counts corners whose "left" arm is off. Children without such an arm, such as plain borders,
    // are passed over.
    for (engine::Transform* t : field->GetSquare(5)->transform()->Children())
        if (t->Find("left") && !t->Find("left")->gameObject()->activeSelf()) ++cropped;
    EXPECT_GE(cropped, 3) << "each corner but the first gives up its own arm";

    // An L: the cell beside the missing corner cell gets an inner corner.
    game::ObjectPooler::Ins()->PutBackAllObjects();
    // Cell 2, the top right, is the hole; 1, 3 and 4 remain, and 4 lies right below it.
    game::LevelData ell = Shape(2, 2, {2}, {});
    host.level = &ell;
    // The same field builds a second time, so the cells have to be fetched again from it.
    ASSERT_TRUE(field->CreateField());
    const auto inner = Borders(field->GetSquare(4));
    EXPECT_EQ(inner.count("inCorner@180"), 1u);
}

TEST_F(FieldBoardTest, OneMaskCoversARunOfSpawners) {
    dir.Write("Resources/Res/Modules/Match/Prefabs/FieldBoard.prefab", "{}");
    game::LevelData level = Shape(4, 2, {}, {1, 2, 3});
    host.level = &level;
    auto* field = engine::GameObject::Create("FieldBoard")->AddComponent<game::FieldBoard>();
    engine::GameObject* maskTemplate = engine::GameObject::CreateTemplate("mask");
    maskTemplate->AddComponent<engine::SpriteMask>();
    // The template must be set before CreateField, which makes the spawners' masks from it.
    field->maskPrefab = maskTemplate;
    ASSERT_TRUE(field->CreateField());
    // Cells 1 to 3 are spawners side by side. The masks of 1 and 2 are switched off, and the one
    // of 3 stretches to three cells in their place.
    EXPECT_FALSE(field->GetSquare(1)->maskNode->activeSelf());
    EXPECT_FALSE(field->GetSquare(2)->maskNode->activeSelf());
    engine::GameObject* mask = field->GetSquare(3)->maskNode.Get();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_EQ(field->GetSquare(3)->sameRowCount, 3);
    EXPECT_FLOAT_EQ(mask->transform()->localScale().x, 3.0f);
    auto* sm = mask->GetComponent<engine::SpriteMask>();
    EXPECT_TRUE(sm->Covers("Item mask", 5)) << "a piece waiting above a row-0 spawner is hidden";
    // Cell 4 is in the same row but not a spawner, so it has no mask at all.
    EXPECT_FALSE(field->GetSquare(4)->maskNode);
}

TEST_F(FieldBoardTest, AnEmptiedSpawnerDropsANewPieceInBehindItsMask) {
    game::LevelData level = Shape(1, 3, {}, {1});
    level.dropRules.Set(101, {});
    host.level = &level;
    auto* field = engine::GameObject::Create("FieldBoard")->AddComponent<game::FieldBoard>();
    ASSERT_TRUE(field->CreateField());
    Square* spawner = field->GetSquare(1);
    ASSERT_TRUE(spawner->isEnterPoint);
    // Asks the cell to look at itself; finding no piece, the spawner makes one at once, without a
    // frame.
    spawner->CheckItemIsNull(false);
    // The cast relies on the piece coming from the NORMAL pool, whose template carries a
    // TestPiece.
    auto* piece = static_cast<test::TestPiece*>(spawner->Item());
    ASSERT_NE(piece, nullptr) << "spawned in the frame the cell became empty";
    // The new piece starts one cell higher, where the mask hides it, and falls in from there.
    EXPECT_FLOAT_EQ(piece->transform()->position().y, spawner->transform()->position().y + 1.0f);
    EXPECT_TRUE(piece->JustCreatedItem());
    EXPECT_TRUE(piece->falling);
    // It is marked as falling at once but has not landed; the drop itself waits for the delay that
    // the frames below run past.
    EXPECT_EQ(piece->fellInto, nullptr);
    Frames(4);  // past 0.05 s
    EXPECT_EQ(piece->fellInto, spawner);
}

TEST_F(FieldBoardTest, AFillThatCannotAvoidAMatchFailsTheLoad) {
    // Two fixed pieces of one colour and a cell whose only rule gives that colour.
    auto level = game::LevelFile::Read(R"({"id": 99, "boardSize": {"row": 1, "col": 3}, "randomSeed": 3,
        "initElements": [1001, 1001, 0],
        "initRules": {"1": {"weight": 100, "rates": {"1001": 100}}},
        "initGridWeight": {"3": [1]}})",
                                       "99");
    ASSERT_NE(level, nullptr);
    // Rule 1 gives cell 3 the element 1001 with its whole rate, so each draw completes 1001, 1001,
    // 1001 and no number of retries can help.
    level->PretreatData();
    // Capturing starts before the build, since the message is logged inside CreateField.
    engine::LogCapture log;
    host.level = level.get();
    auto* field = engine::GameObject::Create("FieldBoard")->AddComponent<game::FieldBoard>();
    // Unlike a fill without a move, which is kept in the end, a fill with a ready match makes the
    // build fail.
    EXPECT_FALSE(field->CreateField());
    EXPECT_TRUE(log.Contains("level 99: no first fill without a ready match"));
}

}  // namespace

namespace {

// The move check takes the fill's place as judge: it stores each board it is shown and turns down
// the first few. The number of stored boards is then the number of fills.
TEST_F(FieldBoardTest, AFirstFillWithoutAMoveIsPutBackAndDrawnAgain) {
    struct Case {
        const char* name;
        int movelessFills;  // fills the move check turns down
        int fills;          // fills made
        bool gaveUp;
    };
    // With two refusals the third call sees 3 > 2 and accepts. With 1000 the board gives up first,
    // after the first fill and ten more, and keeps the eleventh.
    const Case cases[] = {
        {"the third fill has a move", 2, 3, false},
        {"no fill ever has one", 1000, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pieces of the case before go back first, so they can't be counted on this board.
        game::ObjectPooler::Ins()->PutBackAllObjects();
        auto level = Level(1);
        ASSERT_NE(level, nullptr);
        host.rnd = game::SeededRandom(level->randomSeed);
        host.level = level.get();
        auto* field = engine::GameObject::Create("FieldBoard")->AddComponent<game::FieldBoard>();
        std::vector<std::vector<int>> boards;
        host.moveCheck = [&] {
            std::vector<int> ids;
            // An empty cell is stored as 0, so boards can be compared cell by cell.
            for (Square* sq : field->nonEmtpySquares) ids.push_back(sq->Item() ? sq->Item()->elementIntId : 0);
            boards.push_back(ids);
            return static_cast<int>(boards.size()) > c.movelessFills;
        };
        engine::LogCapture log;
        // The build succeeds in both cases, even when no fill was ever accepted.
        ASSERT_TRUE(field->CreateField());
        // The check refers to locals of this round, so it is removed before they go.
        host.moveCheck = nullptr;
        EXPECT_EQ(static_cast<int>(boards.size()), c.fills);
        int putBack = 0;
        for (const engine::LogEntry& e : log.Entries())
            putBack += e.message.find("put back wrong simulation") != std::string::npos;
        // Each fill but the last is put back: 2 for three fills, 10 for eleven.
        EXPECT_EQ(putBack, c.fills - 1);
        EXPECT_EQ(log.Contains("resimulation too many times"), c.gaveUp);
        // An assertion and not an expectation, because the next check reads the first two boards.
        ASSERT_GE(boards.size(), 2u);
        EXPECT_NE(boards[0], boards[1]) << "the next fill draws anew";
        // The board kept is the last fill, with no piece of a refused one left over.
        std::vector<int> kept;
        int active = 0;
        for (Square* sq : field->nonEmtpySquares) {
            kept.push_back(sq->Item() ? sq->Item()->elementIntId : 0);
            if (sq->Item() && sq->Item()->gameObject()->activeSelf()) ++active;
        }
        // The last board shown to the check is the one on the field.
        EXPECT_EQ(kept, boards.back());
        // Each cell holds a piece that is switched on; one already returned to its pool but still
        // held by a cell would lower the count.
        EXPECT_EQ(active, static_cast<int>(field->nonEmtpySquares.size()));
    }
}

}  // namespace
