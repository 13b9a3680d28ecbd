/*
 * Checks curtains, which cover a block of cells and open after taking a given number of pieces of
 * one colour. Two counters matter: obsInfo.incCount drops as soon as a piece is taken, while
 * LeftUnlockCount drops when its icon arrives. The first decides which curtain takes the next
 * piece, the second what is shown and when the curtain rolls up. The tests lay curtains through
 * level JSON, match pieces or call the steps directly, and then read sizes, sorting orders, counts
 * and the covered cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Renderer.h"
#include "engine/SpriteMask.h"
#include "engine/Transform.h"
#include "match/board/FieldBoard.h"
#include "match/level/ElementID.h"
#include "match/pieces/effects/CurtainLineParticle.h"
#include "match/pieces/obstacles/ObsCurtain.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsCurtain;

/// 7 × 9, no match; columns 1 and 5 of the even rows hold 'b' (1002).
const std::vector<std::string> kTall{
    "abcdabc", "cdabcda", "abcdabc", "cdabcda", "abcdabc", "cdabcda", "abcdabc", "cdabcda", "abcdabc",
};

/// Curtains from the shipped template on the real board.
class CurtainTest : public test::ObstacleBoardTest {
protected:
    /// A curtain record at 1-based cell `cell`.
    static std::string Record(int cell, int incId, int count, int order, int cols, int rows) {
        // Without the width and height a curtain has no block, so each record carries both.
        // `incId` is the colour it takes, `count` how many pieces it needs, and `order` its turn
        // among curtains of the same colour.
        return "\"" + std::to_string(cell) + "\": [{\"ID\": 2121, \"incId\": " + std::to_string(incId) +
               ", \"incCount\": " + std::to_string(count) + ", \"orderIndex\": " + std::to_string(order) +
               ", \"colNum\": " + std::to_string(cols) + ", \"rowNum\": " + std::to_string(rows) + "}]";
    }
    void Lay(const std::vector<std::string>& records, const std::string& target = test::kOpenTarget,
             const std::vector<std::string>& rows = kTall) {
        std::string obs = "{";
        // With no records the result is an empty object, which gives a board without curtains.
        for (std::size_t i = 0; i < records.size(); ++i) obs += (i ? "," : "") + records[i];
        BuildWith(rows, 7, target, obs + "}");
    }
    ObsCurtain* CurtainAt(int col, int row) const {
        // A covered cell holds a placeholder whose owner is the curtain. The search therefore
        // works from any cell of the block, not just from the corner named in the record, and
        // returns null once the placeholders are gone.
        for (game::BoardObstacle* o : At(col, row)->placeholderObs)
            if (auto* p = dynamic_cast<game::ObsPlaceholder*>(o))
                if (auto* c = dynamic_cast<ObsCurtain*>(p->Owner())) return c;
        return nullptr;
    }
    /// Destroys the piece on (col, row) as a match would.
    void Match(int col, int row) { At(col, row)->DestroyItem(false, -1, false); }
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    static float LocalX(const engine::Ref<engine::SpriteRenderer>& sr) {
        return sr.Get()->transform()->localPosition().x;
    }
    static std::string SpriteName(const engine::Ref<engine::SpriteRenderer>& sr) {
        // An unset sprite gives an empty name, so a comparison fails instead of crashing.
        const engine::Sprite* s = sr.Get()->sprite.Get();
        return s ? s->name : "";
    }
    // Tears the old board down before building the next, for tests that lay several boards in a
    // loop.
    void Again() {
        engine::Player::Reset();
        TearDown();
        SetUp();
    }
};

TEST_F(CurtainTest, TheCounterShowsOneOrTwoDigits) {
    Lay({Record(1, 1002, 12, 0, 2, 2)});
    ObsCurtain* c = CurtainAt(0, 0);
    ASSERT_NE(c, nullptr);
    // The counts go down across the step from 10 to 9, where the tens digit is hidden and the ones
    // digit moves from 0.14 to -0.02, near the middle.
    const struct {
        int count;
        bool tens;
        float onesX;
        std::string tensSprite, onesSprite;
    } cases[] = {
        {12, true, 0.14f, "curtainNum_1", "curtainNum_2"},
        {10, true, 0.14f, "curtainNum_1", "curtainNum_0"},
        {9, false, -0.02f, "", "curtainNum_9"},
        {0, false, -0.02f, "", "curtainNum_0"},
    };
    // Taken once before the loop, so a vertical shift from any call would show up in a later case.
    const float y = c->srTen.Get()->transform()->localPosition().y;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.count);
        c->SetLeftUnlockCount(k.count);
        EXPECT_EQ(c->LeftUnlockCount(), k.count);
        EXPECT_EQ(c->srTen.Get()->gameObject()->activeSelf(), k.tens);
        if (k.tens) {
            EXPECT_FLOAT_EQ(LocalX(c->srTen), -0.18f);
            // Read only while the tens digit is shown; when it is hidden, its old sprite does not
            // matter.
            EXPECT_EQ(SpriteName(c->srTen), k.tensSprite);
        }
        EXPECT_FLOAT_EQ(LocalX(c->srOne), k.onesX);
        EXPECT_FLOAT_EQ(c->srOne.Get()->transform()->localPosition().y, y) << "the ones digit keeps the tens' y";
        EXPECT_EQ(SpriteName(c->srOne), k.onesSprite);
    }
}

TEST_F(CurtainTest, TheClothIsLaidOutOverItsBlock) {
    // The heights sit on the limits of the animation types: 1 and 3 rows use type 1, 4 and 6 use
    // type 2, and 9 uses type 3.
    const struct {
        int rows;
        float type;
    } cases[] = {{1, 1.0f}, {3, 1.0f}, {4, 2.0f}, {6, 2.0f}, {9, 3.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rows);
        // The second curtain draws one deeper than the first.
        Lay({Record(1, 1002, 3, 0, 3, k.rows), Record(6, 1004, 3, 0, 2, 1)});
        ObsCurtain* c = CurtainAt(0, 0);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->occupiedSquares.size(), static_cast<std::size_t>(3 * k.rows));
        // The last column of the last row still belongs to the first curtain, and the next column
        // does not.
        EXPECT_EQ(CurtainAt(2, k.rows - 1), c);
        EXPECT_EQ(CurtainAt(3, 0), nullptr);
        EXPECT_FLOAT_EQ(c->obsRootAnim->GetFloat("type"), k.type);
        // Cells are 1.09 wide, so three columns span 3.27. The side parts keep their width and the
        // middle takes what is left.
        const float middle = 3 * 1.09f - c->leftWidth - c->rightWidth;
        // The same split for the height, with 0.05 added to the centre.
        const float centre = k.rows * 1.09f - c->topHeight - c->bottomHeight + 0.05f;
        EXPECT_FLOAT_EQ(c->middleWidth, middle);
        EXPECT_FLOAT_EQ(c->centerHeight, centre);
        EXPECT_FLOAT_EQ(c->middleList[1].Get()->size.x, middle);
        EXPECT_FLOAT_EQ(c->centerList[0].Get()->size.y, centre);
        // Positions are those of sprite centres, counted down from the top part at 0: half the top
        // plus half the centre.
        EXPECT_FLOAT_EQ(c->centerList[0].Get()->transform()->localPosition().y, -(c->topHeight + centre) / 2.0f);
        // Half the top, the whole centre and half the bottom lie between the centres of the top
        // and bottom parts.
        EXPECT_FLOAT_EQ(c->bottomList[2].Get()->transform()->localPosition().y,
                        -(c->topHeight + c->bottomHeight) / 2.0f - centre);
        EXPECT_FLOAT_EQ(c->topList[0].Get()->size.y, 1.09f) << "edge sprites keep the reset size";
        // The groups are placed in the same way, counted from the left one: half the left plus
        // half the middle.
        EXPECT_FLOAT_EQ(c->middleGroup.Get()->localPosition().x, (c->leftWidth + middle) / 2.0f);
        // The whole middle lies between the left and right groups, plus half of each of them.
        EXPECT_FLOAT_EQ(c->rightGroup.Get()->localPosition().x, middle + (c->leftWidth + c->rightWidth) / 2.0f);
        const glm::vec3 root = c->unlockRoot.Get()->transform()->localPosition();
        EXPECT_FLOAT_EQ(root.x, (c->leftWidth + middle) / 2.0f);
        EXPECT_FLOAT_EQ(root.y, 2.35f - (centre + c->topHeight + c->bottomHeight / 2.0f) / 2.0f);
        EXPECT_EQ(SpriteName(c->srUnlockType), "curtain_target_1002");

        ObsCurtain* second = CurtainAt(5, 0);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(c->srLine.Get()->sortingOrder, 214);
        EXPECT_EQ(second->srLine.Get()->sortingOrder, 215);
        const engine::SpriteMask* mask = second->mask.Get();
        // The mask range runs from 214 to 215, ending at the order of the second curtain's own
        // line. Each curtain has its own order, so the range follows the curtain and is not
        // shared.
        EXPECT_TRUE(mask->isCustomRangeActive);
        EXPECT_EQ(mask->frontSortingOrder, 215);
        EXPECT_EQ(mask->backSortingOrder, 214);
        EXPECT_EQ(mask->frontSortingLayerName, second->srLine.Get()->sortingLayerName);
        Again();
    }
}

TEST_F(CurtainTest, ABlockPastTheBoardsEdgeIsCutToIt) {
    // Has to exist before the board is built, since the error is logged while the curtain is being
    // laid.
    engine::LogCapture log;
    // Four columns from column 5 of seven, ten rows from row 7 of nine.
    Lay({Record(6 + 7 * 7, 1002, 3, 0, 4, 10)});
    // Cell 6 + 7 × 7 = 55 is (5, 7). Columns 5 and 6 and rows 7 and 8 are what remains of the
    // board, so 4 × 10 becomes 2 × 2.
    ObsCurtain* c = CurtainAt(5, 7);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "leaves the board; cut to 2 x 2"));
    EXPECT_EQ(c->occupiedSquares.size(), 4u);
    EXPECT_EQ(CurtainAt(6, 8), c);
    // The cell after (6, 7) in reading order is (0, 8), which a block running past the right edge
    // would reach by plain counting.
    EXPECT_EQ(CurtainAt(0, 8), nullptr) << "no wrap into the next row";
    EXPECT_EQ(CurtainAt(0, 0), nullptr);
    // The layout uses the cut width of two columns, not the four from the record.
    EXPECT_FLOAT_EQ(c->middleWidth, 2 * 1.09f - c->leftWidth - c->rightWidth);
}

TEST_F(CurtainTest, CurtainsOfOneColourFillInOrderIndexOrder) {
    // Order 2 at the top left, order 1 at the top right; the pieces come from the bottom row.
    Lay({Record(1, 1002, 2, 2, 2, 2), Record(6, 1002, 2, 1, 2, 2)}, R"({"1002": 10, "1006": 99})");
    ObsCurtain* late = CurtainAt(0, 0);
    ObsCurtain* early = CurtainAt(5, 0);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    // The lookup by colour gives the open curtain with the lowest order index, although the other
    // one comes first on the board.
    EXPECT_EQ(lm->GetObsCurtainById(1002), early);
    // Taken before the first match, as the base for the check that three pieces lower the count by
    // exactly three.
    const int onBoard = field->GetCount(1002);

    Match(1, 8);
    EXPECT_EQ(early->obsInfo.incCount, 1);
    // No frame runs between the matches, so nothing has fallen yet and the cells still hold the
    // pieces of the starting layout.
    Match(5, 8);
    EXPECT_EQ(early->obsInfo.incCount, 0);
    EXPECT_EQ(lm->GetObsCurtainById(1002), late) << "full: the next one takes the following pieces";
    EXPECT_EQ(early->LeftUnlockCount(), 2) << "its icons are still in flight";
    // A curtain with incCount 0 refuses further pieces even though its shown count is still 2, so
    // the third piece goes to the other one.
    EXPECT_FALSE(early->CanBeFlyTarget(1));
    EXPECT_TRUE(late->CanBeFlyTarget(1));
    Match(1, 6);
    EXPECT_EQ(late->obsInfo.incCount, 1);
    EXPECT_EQ(field->GetCount(1002), onBoard - 3) << "each piece lowers the board count once";
    EXPECT_EQ(Left(1002), 10) << "taken pieces do not count for the level target";
    // Two seconds, enough for the icons to land and for the full curtain to roll up.
    Frames(120);
    EXPECT_EQ(late->LeftUnlockCount(), 1);
    EXPECT_FALSE(early->gameObject()->activeSelf()) << "the first one opened and went back to its pool";
    EXPECT_EQ(CurtainAt(5, 0), nullptr);
    EXPECT_EQ(CurtainAt(0, 0), late);
}

TEST_F(CurtainTest, TheLastArrivalBreaksTheChainAndTheCurtainRollsUpAndFreesItsCells) {
    Lay({Record(1, 1002, 2, 0, 3, 2)}, R"({"1002": 10, "1006": 99})");
    ObsCurtain* c = CurtainAt(0, 0);
    ASSERT_NE(c, nullptr);
    // The field counts a curtain once, not once per covered cell, so the count drops by 1 at the
    // end although six cells are freed.
    const int curtains = field->GetCount(game::IdOf(game::ElementID::Curtain));
    Match(1, 8);
    Match(5, 8);
    EXPECT_EQ(c->obsInfo.incCount, 0);
    EXPECT_EQ(c->LeftUnlockCount(), 2) << "the counter waits for the icons";
    // Its colour is released once the last piece is taken, before an icon has landed, so later
    // pieces of that colour count for the level again.
    EXPECT_FALSE(lm->IsCurtainTarget(1002));
    int frames = 0;
    // Stops in the very frame in which the last icon lands, because the shake and the still
    // visible chain have to be seen before the roll-up starts.
    while (c->LeftUnlockCount() > 0 && frames < 300) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(c->LeftUnlockCount(), 0);
    EXPECT_EQ(c->obsRootAnim->GetCurrentAnimatorStateInfo(0).name, "shake");
    EXPECT_TRUE(c->unlockRoot.Get()->activeSelf());
    for (frames = 0; c->gameObject()->activeSelf() && frames < 300; ++frames) Frames(1);
    EXPECT_FALSE(c->gameObject()->activeSelf()) << "rolled up and pooled";
    // The placeholders go with the curtain; one left behind would keep its cell covered by a
    // pooled object.
    EXPECT_TRUE(c->obsPlaceholders.empty());
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row) EXPECT_EQ(CurtainAt(col, row), nullptr);
    EXPECT_EQ(field->GetCount(game::IdOf(game::ElementID::Curtain)), curtains - 1);
    EXPECT_EQ(Left(1002), 10);
    // The freed cells are empty or blocked until the board has had time to drop pieces into them.
    Frames(60);
    EXPECT_NE(ItemAt(1, 1), nullptr) << "a freed cell holds a piece again";
}

TEST_F(CurtainTest, ArrivalsWithinTheSwayPlayItOnce) {
    Lay({Record(1, 1002, 9, 0, 2, 2)});
    ObsCurtain* c = CurtainAt(0, 0);
    ASSERT_NE(c, nullptr);
    // Calls the arrival step directly, so its timing does not depend on the flight of an icon.
    c->OnIconArrived();
    EXPECT_TRUE(c->isSwaying);
    EXPECT_EQ(c->obsRootAnim->GetCurrentAnimatorStateInfo(0).name, "sway");
    Frames(30);
    const float swayed = c->obsRootAnim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_GT(swayed, 0.3f);
    c->OnIconArrived();
    // The second arrival still lowers the count, from 8 to 7, but leaves the running animation
    // where it is.
    EXPECT_GE(c->obsRootAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, swayed) << "not restarted";
    EXPECT_EQ(c->LeftUnlockCount(), 7);
    Frames(60);
    // 30 + 60 frames make 1.5 s since the first arrival. The second came at 0.5 s; had it
    // restarted the wait of 1.3 s, the sway would last until 1.8 s and this check would fail.
    EXPECT_FALSE(c->isSwaying) << "1.3 s after the first arrival";
    c->OnIconArrived();
    EXPECT_TRUE(c->isSwaying);
    EXPECT_LT(c->obsRootAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f) << "a new sway";
}

TEST_F(CurtainTest, TheRollUpPassesTheCentresExcessToTheValanceAndEndsAtTheHem) {
    Lay({Record(1, 1002, 3, 0, 2, 1)});
    ObsCurtain* c = CurtainAt(0, 0);
    ASSERT_NE(c, nullptr);
    const float centre = c->centerHeight;
    const float top = c->topList[0].Get()->size.y;
    const float hem = c->bottomList[0].Get()->size.y;
    ASSERT_GT(centre, 0.0f);
    const float step = 0.1f;  // 5 units a second over 0.02 s
    // The block is one row high so that its centre is shorter than one step; only then does a
    // single step spill over into the valance.
    ASSERT_GT(step, centre);
    const float bottomY = c->bottomList[0].Get()->transform()->position().y;
    // Sets the frame time to 0.02 s before the roll-up starts, because the call below makes its
    // first step at once, using that time.
    Frames(1, 0.02f);
    c->RollbackCurtain();
    EXPECT_FALSE(c->unlockRoot.Get()->activeSelf());
    EXPECT_FLOAT_EQ(c->centerList[0].Get()->size.y, 0.0f);
    EXPECT_NEAR(c->topList[0].Get()->size.y, top - (step - centre), 1e-5f) << "the excess goes on to the valance";
    // The hem rises by the whole step and then again by the part that the centre could not take
    // up. With a centre of 0.06, for example, that would be 0.1 + 0.04 = 0.14.
    EXPECT_NEAR(c->bottomList[0].Get()->transform()->position().y, bottomY + step + (step - centre), 1e-5f);
    EXPECT_FLOAT_EQ(c->bottomList[0].Get()->size.y, hem) << "the step is spent before the hem";
    EXPECT_FLOAT_EQ(c->bottomList[0].Get()->transform()->position().z, 0.0f);
    // Then the valance stops at 0.7 and the hem shrinks until it would be 0.3 or less.
    int frames = 0;
    float before = hem;
    while (c->gameObject()->activeSelf() && frames < 60) {
        EXPECT_GE(c->topList[0].Get()->size.y, 0.7f);
        // Keeps the hem's height from before the step, since the last step pools the curtain and
        // the height it would have had is no longer set.
        before = c->bottomList[0].Get()->size.y;
        Frames(1, 0.02f);
        ++frames;
        if (c->gameObject()->activeSelf()) {
            EXPECT_GT(c->bottomList[0].Get()->size.y, 0.3f);
        }
    }
    EXPECT_FALSE(c->gameObject()->activeSelf());
    // The curtain ends on the step that would bring the hem to 0.3 or below: from 0.45 it would go
    // to 0.35 and stay, and the next step, to 0.25, would end it.
    EXPECT_LE(before - step, 0.3f);
    EXPECT_NEAR(c->topList[0].Get()->size.y, 0.7f, 1e-5f);
    EXPECT_EQ(CurtainAt(0, 0), nullptr) << "pooled in the frame the hem ran out";
}

TEST_F(CurtainTest, ACurtainThatWaitsForNothingNeverTakesAPieceNorOpens) {
    // A needed count of 0 is the case under test: it must not be taken for a curtain that is
    // already full and ready to open.
    Lay({Record(1, 1002, 0, 0, 2, 2)}, R"({"1002": 10, "1006": 99})");
    ObsCurtain* c = CurtainAt(0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(lm->IsCurtainTarget(1002)) << "not registered";
    EXPECT_FALSE(c->CanBeFlyTarget(1));
    const int onBoard = field->GetCount(1002);
    // The refusal is returned before the board count is touched; lowering it here as well would
    // count the piece twice once it is matched.
    EXPECT_FALSE(c->CheckUnlock(ItemAt(1, 8)));
    EXPECT_EQ(field->GetCount(1002), onBoard) << "a refused piece is left to its own count";
    Match(1, 8);
    Frames(60);
    // With no curtain registered for the colour, a match goes to the level target as usual, from
    // 10 to 9.
    EXPECT_EQ(Left(1002), 9) << "the level target counts it once";
    EXPECT_EQ(field->GetCount(1002), onBoard - 1);
    // Hits and side impacts do nothing to it.
    At(0, 0)->DestroyBlock(true, -1, 900, false);
    At(1, 1)->DestroyBlock(true, 1001, -1, false);
    // Gives an opening started by the hits time to finish, so the checks would see the curtain
    // missing.
    Frames(120);
    EXPECT_EQ(CurtainAt(0, 0), c);
    EXPECT_TRUE(c->gameObject()->activeSelf());
}

TEST_F(CurtainTest, TheChainLineBurstStretchesOverItsRange) {
    // No curtain is needed; building a board is enough to get the pool from which the line is
    // taken.
    Lay({});
    // A range below 1 is raised to 1. The bead count fits 20 per unit as a whole number: 2.26 × 20
    // = 45.2 gives 45, and both 0.4 and 1.0 give 20.
    const struct {
        float range;
        int beads;
        float m;
    } cases[] = {{2.26f, 45, 2.26f}, {0.4f, 20, 1.0f}, {1.0f, 20, 1.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.range);
        engine::GameObject* go = game::ObjectPooler::Ins()->GetPooledObject("cl_zhu_sui");
        ASSERT_NE(go, nullptr);
        auto* line = go->GetComponent<game::CurtainLineParticle>();
        ASSERT_NE(line, nullptr);
        line->SetParticleParam(k.range);
        for (const auto* ps : {line->psBead.Get(), line->psBeadShader.Get()}) {
            ASSERT_EQ(ps->bursts.size(), 2u);
            // Only the first burst is scaled with the range.
            EXPECT_EQ(ps->bursts[0].count, k.beads);
            EXPECT_EQ(ps->bursts[1].count, 5) << "other bursts keep their settings";
        }
        // The powder system is stretched like the two bead systems, though its bursts are not part
        // of the check above.
        for (const auto* ps : {line->psBead.Get(), line->psPowder.Get(), line->psBeadShader.Get()})
            EXPECT_EQ(ps->shapeScale, glm::vec3(0.1f, k.m, 1.0f));
        // Goes back to the pool and may be handed out again in the next case, so the range has to
        // be set afresh and not multiplied onto the last one.
        game::ObjectPooler::Ins()->PutBack(go);
    }
}

}  // namespace
