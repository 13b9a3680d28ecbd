/*
 * Checks which sprite part each quarter of a joining obstacle shows, depending on the carpets
 * around it. The fixture builds carpets by hand, places them as a text picture shows, and then
 * links them in a second pass. The tests read the chosen part ids, the neighbour links and the
 * extra corner pieces. They also change or remove a carpet after linking, to see its own parts or
 * those of its neighbours redrawn.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/level/GridConfig.h"
#include "match/pieces/obstacles/CarpetLayer.h"
#include "match/pieces/obstacles/ConnectedObstacle.h"
#include "tests/match/board/FakeHost.h"
#include "tests/match/board/TextBoard.h"
#include "tests/match/pieces/RecordingHost.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::CarpetLayer;
using game::ConnectedObstacle;
using Parts = std::array<int, 4>;

/// Joining obstacles on a text board: 'C' a carpet with one layer, '2' with two.
class ConnectedObstacleTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Carpet() looks up its element in this table, so it has to be filled before the first one
        // is built.
        game::GridConfig::Init();
    }

    // Builds one carpet with two layer displays, whatever `layers` says, and puts it on `sq`.
    // `layers` sets how many of them count, so a carpet with one layer still owns a second
    // display. It is not linked to its neighbours yet; Lay does that once all carpets are on the
    // board.
    ConnectedObstacle* Carpet(game::Square* sq, int layers) {
        engine::GameObject* go = engine::GameObject::Create("carpet");
        engine::GameObject* root = engine::GameObject::Create("layers");
        root->transform()->SetParent(go->transform(), false);
        for (int l = 1; l <= 2; ++l) {
            engine::GameObject* layer = engine::GameObject::Create("layer");
            layer->transform()->SetParent(root->transform(), false);
            auto* display = layer->AddComponent<CarpetLayer>();
            display->layer = l;
            // Quarter order: top left, top right, bottom left, bottom right. The expected part ids
            // in the tests are listed in the same order.
            const glm::vec2 at[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
            for (std::size_t q = 0; q < 4; ++q) {
                engine::GameObject* part = engine::GameObject::Create("part");
                part->transform()->SetParent(layer->transform(), false);
                part->transform()->SetLocalPosition({at[q].x, at[q].y, 0.0f});
                display->baseParts[q] = part->AddComponent<engine::SpriteRenderer>();
            }
            engine::GameObject* extras = engine::GameObject::Create("extras");
            extras->transform()->SetParent(layer->transform(), false);
            display->extrasRoot = extras->transform();
        }
        // The layer displays are gathered when the component wakes.
        go->SetActive(false);
        auto* c = go->AddComponent<ConnectedObstacle>();
        c->layerRoot = root->transform();
        c->withExtra = true;
        go->SetActive(true);
        c->elementIntId = static_cast<int>(game::ElementID::Carpet);
        c->elemInfo = game::GridConfig::GetElementById(c->elementIntId);
        c->square = sq;
        c->InitData();
        // Written after InitData so that the count asked for is the one in force when the carpet
        // goes onto its square.
        c->layerCount = layers;
        c->AddObstacleToSquare();
        return c;
    }

    /// Places carpets as `rows` shows and joins them as the board's pass does.
    std::vector<std::vector<ConnectedObstacle*>> Lay(const std::vector<std::string>& rows) {
        std::vector<std::string> cells;
        // Each cell first gets a plain piece; the picture only decides where a carpet is added,
        // and '.' leaves a null entry in the result.
        for (const std::string& r : rows) cells.push_back(std::string(r.size(), 'a'));
        board = std::make_unique<test::TextBoard>(cells);
        host.board = board->field;
        std::vector<std::vector<ConnectedObstacle*>> out(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const char ch = rows[r][c];
                out[r].push_back(ch == '.'
                                     ? nullptr
                                     : Carpet(board->At(static_cast<int>(c), static_cast<int>(r)), ch == '2' ? 2 : 1));
            }
        // A pass of its own, because a carpet linked while the board is still being filled would
        // miss the neighbours to its right and below.
        for (auto& row : out)
            for (ConnectedObstacle* c : row)
                if (c) c->InitAroundCarpet();
        return out;
    }

    test::FakeHost host;
    test::RecordingHost pieces;
    std::unique_ptr<test::TextBoard> board;
    engine::LogCapture log;  // the test atlas has no carpet sprites
};

TEST_F(ConnectedObstacleTest, TheQuarterPartsFollowTheNeighboursThatTouchThem) {
    // In the third case the top left quarter touches carpets on two sides but none on the
    // diagonal, which gives the inner corner part 20. The top right quarter touches only the one
    // above (5), the bottom left only the one at its left (7), and the bottom right none (8). In
    // the last case the cell before (0, 1) in reading order is (2, 0), which holds a carpet but is
    // no neighbour, so the parts are those of an isolated one.
    const struct {
        const char* what;
        std::vector<std::string> rows;
        int col, row;
        Parts parts;
    } cases[] = {
        {"isolated", {"...", ".C.", "..."}, 1, 1, {1, 3, 6, 8}},
        {"all eight around", {"CCC", "CCC", "CCC"}, 1, 1, {0, 0, 0, 0}},
        {"left and top, no top left", {".C.", "CC.", "..."}, 1, 1, {20, 5, 7, 8}},
        {"right only", {"...", ".CC", "..."}, 1, 1, {1, 2, 6, 7}},
        {"left edge under the row above's last cell", {"..C", "C..", "..."}, 0, 1, {1, 3, 6, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto laid = Lay(c.rows);
        ConnectedObstacle* centre = laid[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.col)];
        EXPECT_EQ(centre->partIds, c.parts);
        // Slot 4 is the middle of the 3 × 3 block, the carpet's own cell.
        EXPECT_EQ(centre->aroundCarpets[4], centre) << "the scan finds itself";
    }
}

TEST_F(ConnectedObstacleTest, AnInnerCornerGetsItsExtraPieceAtTheQuarterCorner) {
    auto laid = Lay({".C.", "CC.", "..."});
    CarpetLayer* display = laid[1][1]->carpetLayers[0];
    engine::Transform* extras = display->extrasRoot.Get();
    // Only the top left corner has carpets on both sides and a gap on the diagonal, so exactly one
    // extra piece is made.
    ASSERT_EQ(extras->childCount(), 1);
    EXPECT_EQ(extras->GetChild(0)->localPosition(), glm::vec3(-0.825f, 0.825f, 0.0f));
    // With no such sprite in the atlas, the name that was asked for shows up in the log, and that
    // is how the test learns the part id.
    EXPECT_TRUE(log.Contains("_1_24")) << "the extra part id 24";
}

TEST_F(ConnectedObstacleTest, ANeighbourWithFewerLayersIsAbsentAboveThem) {
    auto laid = Lay({"...", "2C.", "..."});
    // partIds holds the result of the layer drawn last. With two layers that is layer 2, where the
    // neighbour with one layer does not count.
    ConnectedObstacle* two = laid[1][0];
    // Layer 1 joins the right neighbour; layer 2 (drawn last) sees no one.
    EXPECT_EQ(two->partIds, (Parts{1, 3, 6, 8}));
    two->layerCount = 1;
    // The count was written straight to the field, which redraws nothing, so the refresh is called
    // by hand. Layer 1 is now the last one drawn and joins to the right.
    two->RefreshStyle();
    EXPECT_EQ(two->partIds, (Parts{1, 2, 6, 7}));
}

TEST_F(ConnectedObstacleTest, RemovingACarpetRedrawsItsNeighboursAndLeavesNoLinkToIt) {
    auto laid = Lay({"CCC", "...", "..."});
    ConnectedObstacle* middle = laid[0][1];
    // Reaching zero layers takes the carpet off its square and clears the links that its
    // neighbours hold to it.
    middle->SetLayerCount(0);
    for (ConnectedObstacle* side : {laid[0][0], laid[0][2]}) {
        // Covers all nine slots, since a leftover link in any of them would keep a removed carpet
        // in use.
        for (ConnectedObstacle* c : side->aroundCarpets) EXPECT_NE(c, middle);
        EXPECT_EQ(side->partIds, (Parts{1, 3, 6, 8})) << "isolated again";
    }
    EXPECT_TRUE(board->At(1, 0)->obstacles.empty());
}

}  // namespace
