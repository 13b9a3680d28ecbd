/*
 * Checks how matches are found, judged and described, on boards written as text where equal
 * letters are equal colours. GetMatchCombines searches the region around a start cell, returns its
 * groups and locks their pieces; GetMatchCombine gives one group and can judge a swap that has not
 * been made. Cells are given as column and row but numbered from 1 along the rows, so the index
 * lists and the hint texts use those numbers. The manager is a single shared object, so searches
 * must leave no links on the cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/util/CSExtention.h"
#include "match/board/CombineManager.h"
#include "match/board/LinkList.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::CombineManager;
using game::ShapeType;

class CombineManagerTest : public test::EngineTest {};

struct Cell {
    int col;
    int row;
};

// Gives the cell numbers in the order the group holds its pieces. A group without a list gives an
// empty result.
std::vector<int> CellIndexes(const game::Combine& c) {
    std::vector<int> out;
    if (c.items)
        for (const game::BoardItem* piece : *c.items) out.push_back(piece->square->index);
    return out;
}

// Every shape of the table, the special it makes, its centre and its pieces,
// as GetMatchCombines finds them from `start`.
TEST_F(CombineManagerTest, ShapesCentresAndSpecialsFromTextBoards) {
    struct Case {
        const char* what;
        std::vector<std::string> board;
        Cell start;
        ShapeType shape;
        Cell center;
        int items;
        int special;  // CSExtention::ConvertType of the shape
    };
    // Counts come from the crossing lines: five across three share one piece, so 5 + 3 - 1 = 7,
    // and an L of 3 + 3 has 5. A straight line here is centred on the start cell, a crossing on
    // its junction whichever cell the search began from.
    const std::vector<Case> cases = {
        {"three in a row", {"aaab", "bcdc"}, {0, 0}, ShapeType::NormalThree, {0, 0}, 3, 1001},
        {"four in a row: vertical-line bomb", {"aaaab", "bcdcb"}, {0, 0}, ShapeType::Line4Vertical, {0, 0}, 4, 1103},
        {"four in a column: horizontal-line bomb",
         {"ab", "ac", "ab", "ac", "bd"},
         {0, 3},
         ShapeType::Line4Horizontal,
         {0, 3},
         4,
         1102},
        {"five in a row: rainbow", {"aaaaab", "bcbcdc"}, {0, 0}, ShapeType::LineFive, {0, 0}, 5, 1105},
        {"five across three: junction centre, count 7",
         {"bbabb", "aaaaa", "bbabb"},
         {0, 1},
         ShapeType::LineFive,
         {2, 1},
         7,
         1105},
        {"L of 3 + 3: corner centre", {"abb", "acc", "aaa"}, {0, 0}, ShapeType::ShapeT, {0, 2}, 5, 1104},
        {"T: junction centre", {"aaa", "bab", "cac"}, {0, 0}, ShapeType::ShapeT, {1, 0}, 5, 1104},
        {"plus", {"bab", "aaa", "bab"}, {1, 0}, ShapeType::ShapeT, {1, 1}, 5, 1104},
        {"2x2 block from its top-left cell", {"aab", "aac", "bcb"}, {0, 0}, ShapeType::FieldGlyph, {0, 0}, 4, 1101},
        {"2x2 block with a tail: top cells win with count 5",
         {"aaab", "aacb", "bcbc"},
         {2, 0},
         ShapeType::FieldGlyph,
         {1, 0},
         5,
         1101},
        {"no match", {"abab", "baba"}, {0, 0}, ShapeType::None, {0, 0}, 0, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TextBoard board(c.board);
        auto& found = CombineManager::Ins().GetMatchCombines(board.At(c.start.col, c.start.row));
        // For a row without a match only the empty result is checked; its centre, count and
        // special are not read.
        if (c.shape == ShapeType::None) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_FALSE(found.empty());
        const game::Combine& best = found.front();
        EXPECT_EQ(best.shapeType, c.shape);
        ASSERT_NE(best.center, nullptr);
        EXPECT_EQ(best.center->col, c.center.col);
        EXPECT_EQ(best.center->row, c.center.row);
        EXPECT_EQ(best.Count(), c.items);
        EXPECT_EQ(best.items->back(), best.center->Item()) << "the centre's piece comes last";
        EXPECT_EQ(game::CSExtention::ConvertType(static_cast<int>(best.shapeType)), c.special);
        // The search itself locks what it found, which keeps these pieces out of a later search.
        for (const game::BoardItem* piece : *best.items) EXPECT_TRUE(piece->locked);
        for (game::Square* s : board.field->squaresArray) EXPECT_EQ(s->linkList, nullptr) << "no links left behind";
    }
}

TEST_F(CombineManagerTest, ItemsRunLeftOutwardThenRightThenCentre) {
    test::TextBoard board({"aaaaa", "bcbcb"});
    // The arguments after the cell are: lock the pieces, judge at this cell only, and the cell a
    // piece would come from, null when nothing moves.
    game::Combine c = CombineManager::Ins().GetMatchCombine(board.At(2, 0), false, true, nullptr);
    EXPECT_EQ(c.shapeType, ShapeType::LineFive);
    // From the centre, cell 3, the left side runs 2, 1, then the right side 4, 5, and the centre
    // closes the list.
    EXPECT_EQ(CellIndexes(c), (std::vector<int>{2, 1, 4, 5, 3}));
    // The text gives the centre as row, then column: column 2 of row 0 prints as [0,2].
    EXPECT_EQ(c.ToString(), "shapeType:LineFive,center:[0,2],count=5");
    EXPECT_FALSE((*c.items)[0]->locked) << "lockItems false leaves pieces free";
}

TEST_F(CombineManagerTest, ARegionCanHoldTwoGroups) {
    // A row three and, joined through (2, 1), a column three that does not
    // pass through the row's centre.
    test::TextBoard board({
        "aaabc",
        "bcaab",
        "cbcac",
        "bcbab",
    });
    auto& found = CombineManager::Ins().GetMatchCombines(board.At(0, 0));
    ASSERT_EQ(found.size(), 2u);
    // The search starts at (0, 0), so the row's group comes first; the column is reached through
    // (2, 1) and is centred on its top cell.
    EXPECT_EQ(found[0].shapeType, ShapeType::NormalThree);
    EXPECT_EQ(found[0].center, board.At(0, 0));
    EXPECT_EQ(CellIndexes(found[0]), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(found[1].shapeType, ShapeType::NormalThree);
    EXPECT_EQ(found[1].center, board.At(3, 1));
    EXPECT_FALSE(board.At(2, 1)->Item()->locked) << "the bridge piece belongs to no group";
}

TEST_F(CombineManagerTest, EqualShapesGoToTheCellFoundFirst) {
    // Column 2 (rows 0..3) crosses a row three at row 1 and another at row 3:
    // both junctions judge ShapeT with count 6; the one found first wins and
    // takes the column, so the other row is left with two pieces.
    test::TextBoard board({
        "bcadb",
        "aaacd",
        "bcadb",
        "dbaaa",
        "bcdbc",
    });
    auto& found = CombineManager::Ins().GetMatchCombines(board.At(0, 1));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].shapeType, ShapeType::ShapeT);
    EXPECT_EQ(found[0].center, board.At(2, 1));
    // Four in the column and three in the row share the junction: 4 + 3 - 1 = 6.
    EXPECT_EQ(found[0].Count(), 6);
}

TEST_F(CombineManagerTest, LockedOrFallingStartGivesNothing) {
    // Goes over pointers to the two flags and makes a new board each time, so that just one flag
    // is set per run.
    for (bool game::BoardItem::*flag : {&game::BoardItem::locked, &game::BoardItem::falling}) {
        test::TextBoard board({"aaab", "bcdc"});
        board.At(0, 0)->Item()->*flag = true;
        EXPECT_TRUE(CombineManager::Ins().GetMatchCombines(board.At(0, 0)).empty());
    }
}

TEST_F(CombineManagerTest, SwapJudgedAtTheTargetCellOnly) {
    // The 'a' of (0, 1) would move up into (0, 0), the end of an L's arm.
    test::TextBoard board({
        "baac",
        "acab",
        "cbac",
    });
    auto& mgr = CombineManager::Ins();
    game::Combine atTarget = mgr.GetMatchCombine(board.At(0, 0), false, true, board.At(0, 1));
    // With the 'a' in (0, 0) the top row holds three. Judged there alone, the column down from (2,
    // 0) doesn't count, because it doesn't pass through the target.
    EXPECT_EQ(atTarget.shapeType, ShapeType::NormalThree);
    EXPECT_EQ(atTarget.Count(), 3);
    // The board is not changed by the question: (0, 0) still holds its 'b', and that piece stands
    // in the list for the one moving in.
    EXPECT_EQ(atTarget.items->back(), board.At(0, 0)->Item()) << "the piece that would leave comes last";
    game::Combine overRegion = mgr.GetMatchCombine(board.At(0, 0), false, false, board.At(0, 1));
    // Over the whole region the same move completes the L, whose corner (2, 0) becomes the centre.
    EXPECT_EQ(overRegion.shapeType, ShapeType::ShapeT);
    EXPECT_EQ(overRegion.center, board.At(2, 0));
}

// Two chains joined: the cells behind the joint gain one each, so the run
// counts differ along one row (kept on purpose).
TEST_F(CombineManagerTest, RunCountsWhenTwoChainsJoin) {
    test::TextBoard board({
        "bcaab",
        "caaaa",
        "bcbcb",
    });
    auto& mgr = CombineManager::Ins();
    // Row 1 holds four 'a' in columns 1 to 4. The start cell's own run count gives only a three,
    // while walking the links still gathers all four pieces.
    game::Combine atStart = mgr.GetMatchCombine(board.At(4, 1), false, true, nullptr);
    EXPECT_EQ(atStart.shapeType, ShapeType::NormalThree);
    EXPECT_EQ(atStart.Count(), 4) << "runs are collected by walking the links";
    game::Combine region = mgr.GetMatchCombine(board.At(4, 1), false, false, nullptr);
    // Column 3 knows the full run of four, so the region is judged a line there, ahead of the 2x2
    // block in columns 2 and 3.
    EXPECT_EQ(region.shapeType, ShapeType::Line4Vertical);
    EXPECT_EQ(region.center, board.At(3, 1));
}

TEST_F(CombineManagerTest, NonForcedLinkOntoABackLinkIsRefused) {
    test::TextBoard board({"aa"});
    auto& mgr = CombineManager::Ins();
    game::LinkList* left = mgr.EnsureLink(board.At(0, 0));
    game::LinkList* right = mgr.EnsureLink(board.At(1, 0));
    // Sets the back link by hand, so that the right cell already points at the left one before the
    // left tries to link to it.
    right->arGrids[static_cast<int>(game::Direction::Left)] = board.At(0, 0);
    EXPECT_FALSE(left->SetGrid(board.At(1, 0), static_cast<int>(game::Direction::Right), false));
    EXPECT_EQ(left->arCount[static_cast<int>(game::Direction::Right)], 0);
    // These links were made outside a search, so the test has to take them off the cells itself.
    board.At(0, 0)->linkList = board.At(1, 0)->linkList = nullptr;
}

TEST_F(CombineManagerTest, HintTextForms) {
    test::TextBoard board({"aaab", "bcdc"});
    game::Combine c = CombineManager::Ins().GetMatchCombine(board.At(0, 0), false, true, nullptr);
    game::CombineTip tip(c, board.At(0, 1));
    EXPECT_EQ(tip.elemId, 1001);
    // The switch is the cell the moving piece comes from, (0, 1): with four columns that is cell
    // 5. The list ends with the centre, cell 1.
    EXPECT_EQ(tip.ToString(), "[type:NormalThree,switch:5,center:1,[2,3,1]]");
    EXPECT_EQ(tip.items, c.items) << "the hint shares the group's list";
    // The list is shared and Reset empties it, so the group the hint was made from drops to a
    // count of 0 as well.
    tip.Reset();
    EXPECT_EQ(tip.ToString(), "[none]");
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(game::CombineTip().elemId, -1);
    EXPECT_EQ(game::Combine().ToString(), "shapeType:None");
}

}  // namespace
