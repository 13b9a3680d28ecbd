/*
 * Builds a board with two bags that share one supply of colour 6 pieces, then checks how that
 * supply is handed out. Three hits bring a bag to state 3, and its release sends flyers that later
 * land as pieces of colour 6. Tests drive this through real hits and frames, or call the release
 * and candidate methods directly to study one decision. The supply is level-wide, so what one bag
 * releases or is bound to release also decides whether the other stays open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/PoolObjName.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "match/board/BoardItem.h"
#include "match/pieces/obstacles/ObsBag.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsBag;

// Bags on (1, 1) and (5, 5) of a 7 x 7 board without colour 6; cells 9 and 41.
const std::vector<std::string> kBagBoard{
    "abcdabc", "c.abcda", "abcdabc", "cdabcda", "abcdabc", "cdabc.a", "bbdbacd",
};
// An incCount of 3 on both bags is the size of one spurt, so a supply of 5 covers one full spurt
// and leaves 2 for the next.
const std::string kTwoBags = R"({"9": [{"ID": 2091, "incCount": 3}], "41": [{"ID": 2091, "incCount": 3}]})";

class ObsBagTest : public test::ObstacleBoardTest {
protected:
    ObsBag* first = nullptr;
    ObsBag* second = nullptr;

    // The supply is passed as the level's target for 1006 and shows up as incubateLeftCount. A
    // failed ASSERT here leaves this helper, not the calling test.
    void Bags(int supply) {
        BuildWith(kBagBoard, 7, "{\"1006\": " + std::to_string(supply) + "}", kTwoBags);
        first = TopAt<ObsBag>(1, 1);
        second = TopAt<ObsBag>(5, 5);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    /// Three hits on the first bag, then its spurt's release; the seconds
    /// after the release at which each flyer left.
    std::vector<float> Spurt() {
        for (int hit = 0; hit < 3; ++hit) At(1, 1)->DestroyBlock(false, -1, 500 + hit, false);
        EXPECT_EQ(first->BagState(), 3);
        std::vector<float> departures;
        const int before = ActiveMembers(game::PoolObjName::GenBagItem);
        float releasedAt = -1.0f;
        int seen = before;
        for (int frame = 0; frame < 90; ++frame) {
            Frames(1);
            // The release time has to be taken before the flyers are counted: the first one can
            // leave in the very frame in which the bag leaves state 3, and its departure would
            // otherwise be measured from -1.
            if (releasedAt < 0.0f && first->BagState() != 3) releasedAt = engine::Time::time();
            const int now = ActiveMembers(game::PoolObjName::GenBagItem);
            // Adds one entry per new flyer, so two leaving in one frame give two equal times. The
            // highest count seen is kept, so a flyer going back to its pool adds nothing.
            for (; seen < now; ++seen) departures.push_back(engine::Time::time() - releasedAt);
        }
        return departures;
    }
    int Count(int elemId) const { return field->GetCount(elemId); }
};

TEST_F(ObsBagTest, ASpurtReleasesItsShareOnAFrameScheduleAndTheLastShareClosesEveryBag) {
    Bags(5);
    EXPECT_EQ(lm->incubateLeftCount, 5);
    const std::vector<float> departures = Spurt();
    ASSERT_EQ(departures.size(), 3u);
    // Departures are expected at 0, 0.1 and 0.2 s, with a tolerance of one and a half frames
    // because flyers can leave only on a frame.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(departures[i], 0.1f * static_cast<float>(i), 1.5f / 60.0f);
    EXPECT_EQ(lm->incubateLeftCount, 2);
    EXPECT_EQ(first->BagState(), 0);
    EXPECT_EQ(second->BagState(), 0);
    Frames(120);
    EXPECT_EQ(Count(1006), 3) << "three pieces of colour 6 landed";
    EXPECT_EQ(ActiveMembers(game::PoolObjName::GenBagItem), 0);

    // Two pieces are left for a bag that asks for three, so this spurt takes the supply from 2 to
    // 0 and closes the second bag as well, though it was never hit.
    Spurt();
    EXPECT_EQ(lm->incubateLeftCount, 0);
    EXPECT_EQ(first->BagState(), -1);
    EXPECT_EQ(second->BagState(), -1) << "a used-up supply closes every bag";
    At(5, 5)->DestroyBlock(false, -1, 900, false);
    EXPECT_EQ(second->BagState(), -1) << "a closed bag takes no hit";
    Frames(120);
    for (game::Square* sq : field->nonEmtpySquares) EXPECT_EQ(sq->PlayingEffects(), 0);
}

TEST_F(ObsBagTest, WithOnlyTwoCellsToChooseNothingLeavesAndTheSupplyStays) {
    Bags(5);
    // Every piece but two is already chosen by something else.
    int free = 0;
    for (game::Square* sq : field->nonEmtpySquares)
        if (game::BoardItem* item = sq->Item()) item->turning = free++ >= 2;
    for (int hit = 0; hit < 3; ++hit) At(1, 1)->DestroyBlock(false, -1, 500 + hit, false);
    // Called by hand so that the outcome shows at once; the frames run afterwards check that the
    // animation does not send anything late.
    first->GenTargetItems();
    EXPECT_EQ(lm->incubateLeftCount, 5);
    EXPECT_EQ(first->BagState(), 0);
    Frames(30);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::GenBagItem), 0);
}

TEST_F(ObsBagTest, ReleaseCandidatesTakeEachCellOnceAndColourSixOnlyWhenShort) {
    Bags(5);
    std::vector<game::Square*> plain = ObsBag::ReleaseCandidates();
    EXPECT_EQ(plain.size(), field->nonEmtpySquares.size() - 2) << "every piece but the bags' cells";
    // Two plain pieces and one of colour 6 are all there is.
    int kept = 0;
    game::Square* six = nullptr;
    for (game::Square* sq : field->nonEmtpySquares) {
        game::BoardItem* item = sq->Item();
        if (!item) continue;
        if (kept < 2) {
            ++kept;
        } else if (!six) {
            six = sq;
            item->elementIntId = 1006;
        } else {
            item->turning = true;
        }
    }
    std::vector<game::Square*> cells = ObsBag::ReleaseCandidates();
    ASSERT_EQ(cells.size(), 3u);
    // Two plain cells are fewer than the three a spurt needs, so the colour 6 cell joins the list,
    // behind the plain ones.
    EXPECT_EQ(cells.back(), six);
    EXPECT_NE(cells[0], cells[1]);
}

// A bag in state 2 with one bomb on its way counts as a certain spurt of three. With a supply of 5
// that leaves 2 for the second bag; with 3 it leaves 0, so the second bag refuses.
TEST_F(ObsBagTest, FlyBombsAimOnlyAtBagsWhoseReleaseTheSupplyStillCovers) {
    const struct {
        int supply;
        int firstState;
        int firstReservations;
        bool firstAccepts;
        bool secondAccepts;
    } cases[] = {
        {5, 0, 0, true, true},
        {5, 2, 1, false, true},   // wound up with one bomb on its way: it will spurt anyway
        {3, 2, 1, false, false},  // the supply is the first bag's certain release
        {0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("supply " + std::to_string(c.supply) + " state " + std::to_string(c.firstState));
        Bags(c.supply);
        first->bagState = c.firstState;
        for (int r = 0; r < c.firstReservations; ++r) first->AddFlyBomb(700 + r);
        // Id 42 holds no reservation, so this asks on behalf of a new bomb.
        EXPECT_EQ(first->CanBeFlyTarget(42), c.firstAccepts);
        EXPECT_EQ(second->CanBeFlyTarget(42), c.secondAccepts);
        if (c.firstReservations > 0) {
            EXPECT_TRUE(first->CanBeFlyTarget(700)) << "its own bomb stays welcome";
        }
        // Bags builds into the fixture's own world, so each case needs a fresh one before the next
        // board is built.
        engine::Player::Reset();
        SetUp();
    }
}

}  // namespace
