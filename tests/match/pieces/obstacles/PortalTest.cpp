// Portals and kinds the board cannot make, on the shipped level 5: diamonds
// in the top row (no diamond piece yet) and two portals over a hole.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/SpriteMask.h"
#include "engine/Transform.h"
#include "match/pieces/obstacles/ObsPortal.h"
#include "tests/match/pieces/ItemBoard.h"

namespace {

using test::ItemBoardTest;
using Json = nlohmann::json;

class PortalTest : public ItemBoardTest {
protected:
    /// Builds level 5 as the load does, with `drops` as the drop rule's rates.
    void BuildLevel5(const Json& drops) {
        Json level = Json::parse(test::ReadFile(test::ContentDir() / "Resources" / "Level" / "5.json"));
        level["dropRules"]["101"]["rates"] = drops;
        Start(level.dump(), 5);
    }
    bool SettleWithin(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (Settled()) return true;
            Frames(1);
        }
        return Settled();
    }
};

TEST_F(PortalTest, CellsWhosePieceCannotBeMadeAreRefilledAndPortalsCarryPiecesOverTheHole) {
    BuildLevel5(Json::parse(R"({"1001": 25, "1002": 25, "1003": 25, "1201": 25})"));
    // Settled: every cell holds a resting piece, the top row's diamond cells too.
    ASSERT_TRUE(SettleWithin(600)) << "the cells without a piece are refilled";

    // Cells 11 and 12 send their pieces to 35 and 36, under the hole.
    for (const auto& [enter, exit] : std::vector<std::pair<int, int>>{{11, 35}, {12, 36}}) {
        game::Square* in = field->GetSquare(enter);
        game::Square* out = field->GetSquare(exit);
        ASSERT_TRUE(in->isPortalEnterance) << enter;
        EXPECT_EQ(in->GetBottomSquareWithPortal(), out);
        EXPECT_TRUE(out->isPortalExit) << exit;
        ASSERT_NE(out->obsPortalExit, nullptr);
        EXPECT_EQ(out->obsPortalExit->enterSquare, in);
        EXPECT_EQ(game::PortalPieceOf(out->obsPortalExit)->transform()->position(), Pos(out));
        // Both ends are obstacles, shown at the obstacles' scale, each sorting its own mask by its row.
        auto* in_end = dynamic_cast<game::ObsPortalEnterance*>(in->obsPortalEnterance);
        auto* out_end = dynamic_cast<game::ObsPortalExit*>(out->obsPortalExit);
        ASSERT_NE(in_end, nullptr);
        ASSERT_NE(out_end, nullptr);
        EXPECT_FLOAT_EQ(in_end->transform()->localScale().x, 0.9174312f);
        EXPECT_TRUE(in->obstacles.empty()) << "in no obstacle list";
        for (const auto& [mask, end, row] :
             {std::tuple{in_end->enterMask.Get(), static_cast<game::Obstacle*>(in_end), in->row},
              std::tuple{out_end->exitMask.Get(), static_cast<game::Obstacle*>(out_end), out->row}}) {
            ASSERT_NE(mask, nullptr);
            EXPECT_EQ(mask->transform()->parent(), end->transform()) << "the copy's own mask";
            EXPECT_EQ(mask->frontSortingOrder, 10 - 10 * row);
            EXPECT_EQ(mask->backSortingOrder, -10 * row);
        }
    }

    // The exit cell's piece goes; the only way in is through the portal.
    game::Square* exit = field->GetSquare(35);
    game::Item* above = dynamic_cast<game::Item*>(field->GetSquare(11)->Item());
    ASSERT_NE(above, nullptr);
    exit->DestroyItem(false, -1, -1, false);
    ASSERT_TRUE(SettleWithin(600)) << "every cell holds a piece again";
    EXPECT_EQ(exit->Item(), above) << "the entrance cell's piece came out at the exit";
}

}  // namespace
