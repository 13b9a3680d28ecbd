/*
 * Checks cup holders that belong to numbered groups. A hit takes a holder's cup and counts for the
 * target at once, but the holder itself stays until the last cup of its group is gone; a holder
 * without a group goes with its cup. Other tests cover the decoration drawn between a holder and
 * the one below it, and the pieces that holders keep in place. Several boards are laid within one
 * test, so Again() has to run between two of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "match/pieces/obstacles/ObsCupHolder.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsCupHolder;

class CupHolderTest : public test::ObstacleBoardTest {
protected:
    /// Holders on the 7-wide board by (col, row) and group.
    void Lay(const std::vector<std::tuple<int, int, int>>& holders, const std::string& target) {
        // Builds the obstacle JSON by hand. Cells are numbered from 1 along the rows, so (1, 1)
        // becomes 1 × 7 + 1 + 1 = 9, and the group goes into "status", where 0 means no group.
        std::string obs = "{";
        for (const auto& [col, row, group] : holders) {
            // The string is longer than its opening brace from the second entry on, and that is
            // when a comma is due.
            if (obs.size() > 1) obs += ",";
            obs += "\"" + std::to_string(row * 7 + col + 1) +
                   "\": [{\"ID\": 2191, \"status\": " + std::to_string(group) + "}]";
        }
        BuildWith(test::kBoard, 7, target, obs + "}");
    }
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    // Starts over with a fresh player and fixture. Obstacles fetched from the earlier board must
    // not be used afterwards.
    void Again() {
        engine::Player::Reset();
        SetUp();
    }
};

TEST_F(CupHolderTest, AGroupGoesTogetherOnItsLastCupAndAHolderWithoutOneAtOnce) {
    Lay({{1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {5, 1, 0}, {1, 3, 6}}, R"({"2191": 5, "1006": 99})");
    ObsCupHolder* g[] = {TopAt<ObsCupHolder>(1, 1), TopAt<ObsCupHolder>(2, 1), TopAt<ObsCupHolder>(3, 1)};
    for (ObsCupHolder* h : g) ASSERT_NE(h, nullptr);
    // Slot 5 is the right-hand neighbour, here the holder at (2, 1).
    EXPECT_NE(g[0]->aroundCarpets[5], nullptr) << "holders of one group join";
    Again();
    Lay({{1, 1, 5}, {2, 1, 6}}, R"({"1006": 99})");
    EXPECT_EQ(TopAt<ObsCupHolder>(1, 1)->aroundCarpets[5], nullptr) << "holders of two groups do not";
    Again();
    Lay({{1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {5, 1, 0}}, R"({"2191": 4, "1006": 99})");
    At(5, 1)->DestroyBlock(false, -1, 500, false);
    EXPECT_EQ(At(5, 1)->GetTopObstacle(), nullptr) << "no group: gone with its cup";
    const int cols[] = {1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        At(cols[k], 1)->DestroyBlock(false, -1, 501 + k, false);
        At(cols[k], 1)->DestroyBlock(false, -1, 511 + k, false);  // the cup is gone: ignored
        // The target was 4 and the lone holder took one, so three are left before this loop, which
        // then reads 2, 1 and 0. The second hit in each round must not lower it again.
        EXPECT_EQ(Left(2191), 2 - k);
        // While the group waits, the holders that still have their cup sway.
        for (int c = k + 1; c < 3 && k < 2; ++c) {
            // Holders after index k still have their cup. The last round is left out, since by
            // then the whole group has gone.
            engine::Animator* anim = TopAt<ObsCupHolder>(cols[c], 1)->GetComponent<engine::Animator>();
            ASSERT_NE(anim, nullptr);
            EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("cup_sway")) << "after cup " << k + 1;
        }
        // After the first and second cup all three holders are still there, including those
        // already hit; the third cup removes them together.
        for (int c : cols) EXPECT_EQ(TopAt<ObsCupHolder>(c, 1) != nullptr, k < 2) << "after cup " << k + 1;
    }
    // One break effect for the lone holder and one for each of the three in the group.
    EXPECT_EQ(ActiveMembers(game::PoolObjName::CoffeeMatsBroken), 4);
}

// The saucer decoration under a holder with one below, by its left and right neighbours.
TEST_F(CupHolderTest, TheDecorationUnderAHolderFollowsItsSideNeighbours) {
    // The width starts at 2.0 and loses 0.1 for each side neighbour. A single neighbour also
    // shifts the decoration by 0.03 towards its side, while two cancel out: 2.0 - 0.1 - 0.1 = 1.8
    // at x = 0.
    const struct {
        std::vector<std::tuple<int, int, int>> others;
        float scale;
        float x;
    } cases[] = {
        {{}, 2.0f, 0.0f},
        {{{1, 1, 5}, {3, 1, 5}}, 1.8f, 0.0f},
        {{{1, 1, 5}}, 1.9f, -0.03f},
        {{{3, 1, 5}}, 1.9f, 0.03f},
    };
    for (const auto& c : cases) {
        // Every case has the holder under test at (2, 1) and one right below it, without which no
        // decoration is drawn.
        std::vector<std::tuple<int, int, int>> all{{2, 1, 5}, {2, 2, 5}};
        all.insert(all.end(), c.others.begin(), c.others.end());
        Lay(all, R"({"1006": 99})");
        ObsCupHolder* upper = TopAt<ObsCupHolder>(2, 1);
        ASSERT_NE(upper, nullptr);
        engine::Transform* root = upper->otherRoot.Get();
        ASSERT_NE(root, nullptr);
        ASSERT_GE(root->childCount(), 1);
        const engine::Transform* deco = root->GetChild(0);
        EXPECT_FLOAT_EQ(deco->localScale().x, c.scale);
        EXPECT_FLOAT_EQ(deco->localPosition().x, c.x);
        EXPECT_FLOAT_EQ(deco->localPosition().y, -0.55f);
        EXPECT_EQ(TopAt<ObsCupHolder>(2, 2)->otherRoot.Get()->childCount(), 0) << "nothing below the lower one";
        Again();
    }
}

// A piece under a holder never falls, even beside a cell it could slide
// into: a match next to it of its colour goes at once.
TEST_F(CupHolderTest, AMatchBesideAHeldPieceOfItsColourDoesNotWaitForIt) {
    // Holders at (4, 4) over a 'b', (5, 4) and (6, 4).
    BuildWith(test::kBoard, 7, R"({"1006": 99})",
              R"({"33": [{"ID": 2191}], "34": [{"ID": 2191}], "35": [{"ID": 2191}]})", {{33, 1002}});
    // The cell above (5, 5) and both cells diagonally above it lie under holders, so once emptied
    // it cannot be refilled.
    At(5, 5)->DestroyItem(-1, false);
    Frames(120);
    ASSERT_EQ(At(5, 5)->Item(), nullptr) << "nothing can reach the cell under the holders";
    ASSERT_EQ(At(4, 4)->Item()->elementIntId, 1002);
    // (3, 3), (3, 5) and (3, 6) are 'b': one at (3, 4) makes a column of four beside the held piece.
    game::Item* changed = ItemAt(3, 4)->ChangeItemTypeByElementID(1002);
    ASSERT_NE(changed, nullptr);
    // The type was changed in place, without a move or a fall, so the match check is started by
    // hand.
    changed->CheckCombines();
    Frames(5);
    // Within 5 frames the piece may be merging into a bomb, on its way out, or already switched
    // off; each of these shows that the match has begun.
    EXPECT_TRUE(changed->partOfBomb || changed->destroying || !changed->gameObject()->activeSelf())
        << "matched without waiting";
    // Long enough for the board to refill around the match; the held piece and the empty cell must
    // come through unchanged.
    Frames(300);
    EXPECT_EQ(At(4, 4)->Item()->elementIntId, 1002) << "the held piece stays";
    EXPECT_EQ(At(5, 5)->Item(), nullptr);
}

}  // namespace
