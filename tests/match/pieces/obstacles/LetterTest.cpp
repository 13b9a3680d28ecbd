/*
 * Hides a letter under carpet, removes the carpet cell by cell and checks when the letter leaves
 * the board and when it is counted. Lay writes the level record, Uncover hits one cell, and
 * LetterAt finds the letter through the placeholders it keeps on its cells. The letter goes only
 * after its last covered cell is bare, and the target count follows some frames later, so the
 * tests run frames before reading it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/pieces/obstacles/ObsCarpet.h"
#include "match/pieces/obstacles/ObsLetter.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsLetter;

/// Letters under one-layer carpet on the real board.
class LetterTest : public test::ObstacleBoardTest {
protected:
    /// Carpet on every cell of rows 1 to 5, a letter anchored at (1, 1) (cell 9).
    void Lay(const std::string& letter, const std::string& target) {
        std::string obs = "{";
        // Cells count from 1, so 8 is (0, 1) and 42 is (6, 5). Cell 9 gets two records, the carpet
        // first and the letter after it.
        for (int cell = 8; cell <= 42; ++cell) {
            if (cell > 8) obs += ",";
            obs += "\"" + std::to_string(cell) + "\": [{\"ID\": 2101}";
            if (cell == 9) obs += ", {" + letter + "}";
            obs += "]";
        }
        BuildWith(test::kBoard, 7, target, obs + "}");
    }
    // Goes through the whole placeholder list, not the top obstacle, because the letter lies under
    // a cover. Null once no letter owns a placeholder here.
    ObsLetter* LetterAt(int col, int row) const {
        for (game::BoardObstacle* o : At(col, row)->placeholderObs)
            if (auto* p = dynamic_cast<game::ObsPlaceholder*>(o))
                if (auto* l = dynamic_cast<ObsLetter*>(p->Owner())) return l;
        return nullptr;
    }
    // Keeps the order of occupiedSquares, so a comparison checks the order of the cells as well as
    // the set.
    std::vector<std::pair<int, int>> Cells(const ObsLetter* l) const {
        std::vector<std::pair<int, int>> out;
        for (const game::Square* sq : l->occupiedSquares) out.emplace_back(sq->col, sq->row);
        return out;
    }
    // The id differs for each cell, such as 608 for (1, 1) and 615 for (1, 2), so no hit looks
    // like a repeat of another. One hit is enough for one-layer carpet.
    void Uncover(int col, int row) { At(col, row)->DestroyBlock(false, -1, 600 + 7 * row + col, false); }
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    void Again() {
        engine::Player::Reset();
        SetUp();
    }
};

TEST_F(LetterTest, EachKindSpansItsBlock) {
    using Cells_ = std::vector<std::pair<int, int>>;
    // iconScale is read for ObsLetter_3 alone; the 0.0f of the other kinds is a filler. The last
    // record covers 2 columns by 4 rows.
    const struct {
        const char* record;
        Cells_ cells;
        float iconScale;
    } cases[] = {
        {R"("ID": 2111, "fruRotate": 0)", {{1, 1}, {2, 1}}, 0.0f},
        {R"("ID": 2111, "fruRotate": 1)", {{1, 1}, {1, 2}}, 0.0f},
        {R"("ID": 2112)", {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, 0.0f},
        {R"("ID": 2113, "status": 0, "fruRotate": 0)", {{1, 1}, {2, 1}}, 0.5f},
        {R"("ID": 2113, "status": 1, "fruRotate": 1)",
         {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}},
         1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // The letter is not in this target, so Left must not be asked for it here.
        Lay(c.record, R"({"1006": 99})");
        ObsLetter* letter = LetterAt(1, 1);
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(Cells(letter), c.cells);
        if (auto* big = dynamic_cast<game::ObsLetter_3*>(letter)) {
            ASSERT_NE(big->srObsIcon.Get(), nullptr);
            EXPECT_FLOAT_EQ(big->srObsIcon.Get()->transform()->localScale().x, c.iconScale);
        }
        Again();
    }
}

TEST_F(LetterTest, ALetterIsRevealedWhenItsLastCoverGoesAndCountsOnce) {
    Lay(R"("ID": 2112)", R"({"2112": 1, "1006": 99})");
    ObsLetter* letter = LetterAt(1, 1);
    ASSERT_NE(letter, nullptr);
    // With a cover on the cell the answer is its first obstacle; with none, null is expected.
    EXPECT_EQ(letter->GetFlyTarget(At(2, 2)), At(2, 2)->obstacles.empty() ? nullptr : At(2, 2)->obstacles.front())
        << "fly bombs go to the cover";
    Uncover(1, 1);
    Uncover(2, 1);
    Uncover(1, 2);
    Frames(5);
    EXPECT_EQ(LetterAt(2, 2), letter) << "one cover is left";
    EXPECT_EQ(Left(2112), 1);
    Uncover(2, 2);
    // No frame has run since the last cover went: the placeholders leave at once, while the count
    // is read 90 frames later.
    EXPECT_EQ(LetterAt(2, 2), nullptr);
    Frames(90);
    EXPECT_EQ(Left(2112), 0);
}

TEST_F(LetterTest, TheAnimatedLetterHoldsTheCollectingCountUntilItsAnimationEnds) {
    Lay(R"("ID": 2113, "status": 0, "fruRotate": 0)", R"({"2113": 1, "1006": 99})");
    ObsLetter* letter = LetterAt(1, 1);
    ASSERT_NE(letter, nullptr);
    // Taken before the covers go, so the check below sees just the one hold this letter adds.
    const int before = lm->collectingItemCount;
    Uncover(1, 1);
    Uncover(2, 1);
    EXPECT_EQ(lm->collectingItemCount, before + 1);
    EXPECT_EQ(LetterAt(1, 1), letter) << "still on the board while it animates";
    Frames(90);
    EXPECT_EQ(LetterAt(1, 1), nullptr);
    EXPECT_EQ(lm->collectingItemCount, 0);
    EXPECT_EQ(Left(2113), 0);
}

}  // namespace
