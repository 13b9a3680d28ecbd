/*
 * Checks the homing flight of special 1101 in two layers. The geometry tests call static functions
 * of IFindTarget for the turn side, the tie-break and the arc with plain numbers and need no
 * board. The later tests fire specials on a real 7 × 7 board, where a flyer picks a target and
 * reserves it by its id in the piece's `flyBombIds`; no reservation may be left once the board
 * rests. Errors logged on the way fail these tests as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/IFindTarget.h"
#include "match/pieces/ItemMarmalade.h"
#include "match/pieces/ItemPackage.h"
#include "match/pieces/ItemStriped.h"
#include "tests/match/pieces/ItemBoard.h"

namespace {

using game::IFindTarget;
using game::ItemMarmalade;
using game::Square;

TEST(FlyTargetGeometry, TurnDirectionAgainstTheHeading) {
    struct Case {
        float s, angle;
        bool clockwise;
    };
    // The rows fit one rule: wrap s − angle into ±180 and turn clockwise when the result is
    // negative. 50 − 60 = −10 is clockwise; 50 + 150 = 200 wraps to −160, also clockwise; −30 + 60
    // = 30 is not.
    const Case cases[] = {
        {50, 0, false}, {50, 60, true}, {50, -150, true}, {-30, 0, true}, {-30, -60, false},
    };
    // The call takes the angle first, the reverse of the order in the rows.
    for (const Case& c : cases)
        EXPECT_EQ(IFindTarget::IsClockwise(c.angle, c.s), c.clockwise) << "s " << c.s << " angle " << c.angle;
}

TEST(FlyTargetGeometry, EqualAreaCandidateTakesOverOnlyFromTheSinglePrecisionNineTenths) {
    struct Case {
        double draw;
        bool takes;
    };
    // 0.8999999761581421 is 0.9f widened to double, and it must already pass. A comparison with
    // the double 0.9 would refuse it, because the float lies just below.
    const Case cases[] = {{0.8999, false}, {0.8999999761581421, true}, {0.9, true}, {0.95, true}, {0.0, false}};
    for (const Case& c : cases) EXPECT_EQ(IFindTarget::TakesEqualCandidate(c.draw), c.takes) << c.draw;
}

TEST(FlyTargetGeometry, EveryArcEndsInFiniteTime) {
    struct Case {
        const char* what;
        glm::vec3 p, t;
        float z;
    };
    // The first row is the degenerate one: with the target on the flyer there is no direction to
    // it, and a plain division by the distance would give NaN or infinity.
    const Case cases[] = {
        {"target on the flyer", {0, 0, 0}, {0, 0, 0}, 0},
        {"target one radius ahead", {0, 0, 0}, {1, 0, 0}, 0},
        {"target behind", {2, 3, 0}, {-4, -1, 0}, 30},
        {"far right", {0, 0, 0}, {8, 0.0001f, 0}, -60},
    };
    for (const Case& c : cases) {
        for (bool cw : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cw ? " clockwise" : ""));
            const IFindTarget::Arc arc = IFindTarget::ComputeArc(c.p, c.t, c.z, 50.0f, 1.0f, cw, 1.0f);
            EXPECT_TRUE(std::isfinite(arc.duration));
            EXPECT_GE(arc.duration, 0.0f);
            EXPECT_TRUE(std::isfinite(arc.targetAngle));
            // The sign carries the turn: clockwise angles are never positive and the others never
            // negative. Zero is exempt, since an arc without a turn has no side.
            EXPECT_EQ(arc.targetAngle < 0.0f, cw && arc.targetAngle != 0.0f);
        }
    }
}

// Specials on a real board of the shipped pieces, under the real controller.
class FlyBombTest : public test::ItemBoardTest {
protected:
    engine::LogCapture log;

    // The old piece is unlinked before it is destroyed, so the special is generated into an empty
    // cell. A failed cast is recorded and returned as null for the caller to assert.
    game::Item* Special(int col, int row, int elemId) {
        Square* sq = At(col, row);
        if (game::BoardItem* old = sq->Item()) {
            sq->ClearItemQuietly();
            engine::DestroyImmediate(old->gameObject());
        }
        auto* item = dynamic_cast<game::Item*>(sq->GenItem(elemId, false, false));
        EXPECT_NE(item, nullptr) << elemId;
        return item;
    }
    // The added half rounds to the nearest frame, so 0.15 s is 9 frames even if the float product
    // falls just short of 9.
    static void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Asks all active finders, so a flyer set off by another special counts as well as the test's
    // own.
    static bool AnyFlying() {
        for (IFindTarget* finder : IFindTarget::Active())
            if (finder->IsFlying()) return true;
        return false;
    }
    int Busy() const {
        int busy = 0;
        for (Square* sq : field->nonEmtpySquares) busy += sq->PlayingEffects();
        return busy;
    }
    /// Runs until the board rests with nothing in the air (at most `seconds`); false when it never does.
    bool RunUntilSettled(float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            Frames(1);
            // At least 32 frames run before rest is accepted, so a lull before the effects get
            // going is not taken for the end. The match search in Settled comes last and is
            // skipped while the cheaper checks fail.
            if (f > 30 && !AnyFlying() && Busy() == 0 && Settled()) return true;
        }
        return false;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        // Errors that mention RefreshGameSettingParam are left out, so the tests can demand an
        // empty list.
        for (const engine::LogEntry& e : log.Entries())
            if (e.type == engine::LogType::Error && e.message.find("RefreshGameSettingParam") == std::string::npos)
                out.push_back(e.message);
        return out;
    }
};

TEST_F(FlyBombTest, EveryPairOfSpecialsSwappedSettlesTheBoard) {
    // All 16 ordered pairs run, since dragging one kind onto another and the reverse are separate
    // cases.
    const int kinds[] = {1101, 1102, 1103, 1104};
    for (int a : kinds) {
        for (int b : kinds) {
            SCOPED_TRACE(std::to_string(a) + " dragged onto " + std::to_string(b));
            log.Clear();
            Build(test::kBoard, 7, test::kOpenTarget);
            // Build sets the move limit from the level data, so the test's own limit has to come
            // after it.
            lm->limitStep = 20;
            lm->curUseSteps = 0;
            game::Item* dragged = Special(2, 3, a);
            game::Item* target = Special(3, 3, b);
            ASSERT_TRUE(dragged && target);
            dragged->dragThis = true;
            dragged->SwitchCor(At(3, 3));
            EXPECT_EQ(lm->curUseSteps, 1);
            EXPECT_TRUE(RunUntilSettled(30.0f)) << "still busy";
            // An empty cell, a special that fired but never left, or a piece still reserved by a
            // flyer would each show a chain that did not finish.
            for (Square* sq : field->nonEmtpySquares) {
                auto* item = dynamic_cast<game::Item*>(sq->Item());
                ASSERT_NE(item, nullptr);
                EXPECT_FALSE(item->triggered) << "cell " << sq->index << " holds a fired special";
                EXPECT_TRUE(item->flyBombIds.empty()) << "cell " << sq->index << " keeps a reservation";
            }
            EXPECT_EQ(Errors(), std::vector<std::string>{});
            // Build creates a new FieldBoard object each time, so the old one goes first;
            // otherwise two boards would be alive together.
            engine::DestroyImmediate(field->gameObject());
        }
    }
}

TEST_F(FlyBombTest, FlyBombStrikesItsCrossThenHitsTheChosenCell) {
    Build(test::kBoard, 7, test::kOpenTarget);
    // One group naming cell (5, 1) only: the flyer goes there.
    const int aim = 1 * field->maxCol + 5;
    lm->levelData->flyTargetData = {{game::FlyData(aim, -1)}};
    auto* fly = dynamic_cast<ItemMarmalade*>(Special(1, 5, 1101));
    ASSERT_NE(fly, nullptr);
    IFindTarget* finder = fly->findTargetCom;
    ASSERT_NE(finder, nullptr);
    // The refs are taken before the launch, because struck pieces may be gone when they are
    // checked. Get then gives null, which counts as struck.
    std::vector<engine::Ref<game::BoardItem>> cross;
    for (Square* n : At(1, 5)->GetAllNeghborsCross()) cross.emplace_back(n->Item());
    engine::Ref<game::BoardItem> aimed(field->GetSquare(aim)->Item());
    At(1, 5)->DestroyItem(true, -1, -1, false);
    EXPECT_TRUE(fly->Flying);
    Seconds(0.15f);
    for (const auto& piece : cross) EXPECT_TRUE(!piece.Get() || piece.Get()->destroying) << "the cross is struck";
    // This makes 30 frames since the launch: the target is chosen and the reservation is still
    // held, so it can be read before the strike ends it.
    Seconds(0.35f);
    EXPECT_EQ(finder->targetData.selectSquare.Get(), field->GetSquare(aim));
    EXPECT_EQ(finder->targetData.selectTarget.Get(), aimed.Get());
    ASSERT_NE(aimed.Get(), nullptr);
    EXPECT_EQ(aimed.Get()->flyBombIds, std::vector<int>{fly->instanceID}) << "reserved for this flyer only";
    EXPECT_TRUE(RunUntilSettled(20.0f));
    EXPECT_FALSE(fly->gameObject()->activeSelf());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(FlyBombTest, TwoFlyersLaunchedInOneFrameReserveDifferentPieces) {
    Build(test::kBoard, 7, test::kOpenTarget);
    // Cell 24 is (3, 3), as 3 × 7 + 3 = 24.
    const int aim = 24;
    lm->levelData->flyTargetData = {{game::FlyData(aim, -1)}};
    auto* first = dynamic_cast<ItemMarmalade*>(Special(0, 0, 1101));
    auto* second = dynamic_cast<ItemMarmalade*>(Special(6, 6, 1101));
    ASSERT_TRUE(first && second);
    // No frame runs between the launches. The first flyer gets the named cell, and its reservation
    // must send the second elsewhere although the level data names no other cell.
    At(0, 0)->DestroyItem(true, -1, -1, false);
    At(6, 6)->DestroyItem(true, -1, -1, false);
    Seconds(0.5f);
    game::BaseElement* a = first->findTargetCom->targetData.selectTarget.Get();
    game::BaseElement* b = second->findTargetCom->targetData.selectTarget.Get();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(first->findTargetCom->targetData.selectSquare.Get(), field->GetSquare(aim));
    EXPECT_NE(second->findTargetCom->targetData.selectSquare.Get(), field->GetSquare(aim));
    EXPECT_EQ(a->flyBombIds.size(), 1u);
    EXPECT_EQ(b->flyBombIds.size(), 1u);
    EXPECT_TRUE(RunUntilSettled(20.0f));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
