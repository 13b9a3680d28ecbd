/*
 * Follows fish between water tanks, from the hit on a tank to the jump, the collection or the
 * final break of the tanks left. A hit takes a layer and makes the fish leave a tenth of a second
 * later. It then jumps to a free neighbouring tank, stays if its own tank still stands, or is
 * collected, which lowers the level target. When that target reaches 0, the remaining tanks lose
 * their layers on a timer. Status, layer count and pooled effects are read between small groups of
 * frames, so the order of hitting, stepping and checking matters in each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/pools/PoolObjName.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Renderer.h"
#include "match/level/SeededRandom.h"
#include "match/pieces/IFindTarget.h"
#include "match/pieces/obstacles/ObsFishTank.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsFishTank;
using Sounds = game::LuaFramework::SoundManager;

constexpr float kFrame = 1.0f / 60.0f;

// Tanks stand on the '.' cells: (3, 3) is cell 25, (3, 2) 18, (2, 3) 24, (3, 4) 32.
const std::vector<std::string> kTankBoard{
    "abcdabc", "cdabcda", "abc.abc", "cd..cda", "abc.abc", "cdabcda", "bbdbacd",
};

// Writes one entry of the obstacle data. Tank(25, 2, 1) gives cell 25 the element 2231 with two
// layers and a fish inside, since status 1 is a tank with a fish and 0 an empty one.
std::string Tank(int cell, int layers, int status) {
    return "\"" + std::to_string(cell) + "\": [{\"ID\": 2231, \"layerNum\": " + std::to_string(layers) +
           ", \"status\": " + std::to_string(status) + "}]";
}

class ObsFishTankTest : public test::ObstacleBoardTest {
protected:
    void SetUp() override {
        ObstacleBoardTest::SetUp();
        // Some tests call SetUp again for each case. Overwriting lets the copy succeed where the
        // files already exist; without that option it would throw.
        std::filesystem::copy(
            test::ContentDir() / "Resources" / "Sounds", dir.Path() / "Resources" / "Res" / "Sounds",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        // The sound manager has to exist before a hit, because the tests recognise a sound by the
        // clip it loaded.
        engine::GameObject::Create("Sound")->AddComponent<Sounds>();
    }
    /// `tanks`: cell, layers and status of each; the other '.' cells get
    /// tanks of their own only when listed.
    void Tanks(const std::vector<std::string>& rows, const std::string& target,
               const std::vector<std::array<int, 3>>& tanks) {
        std::string obs = "{";
        // The text starts as a single brace, so its length is above 1 from the second tank on, and
        // a comma goes in just between entries.
        for (const auto& t : tanks) obs += (obs.size() > 1 ? "," : "") + Tank(t[0], t[1], t[2]);
        BuildWith(rows, 7, target, obs + "}");
        // The set of loaded clips is static and would carry over from an earlier board. Clearing
        // it here makes Played speak about this board alone.
        Sounds::loadedClips.clear();
    }
    ObsFishTank* TankAt(int col, int row) const { return TopAt<ObsFishTank>(col, row); }
    void Hit(int col, int row) { At(col, row)->DestroyBlock(false, -1, nextBomb++, false); }
    // Reports that a clip was loaded since the board was built, not how often or when it sounded.
    static bool Played(const std::string& clip) {
        return Sounds::loadedClips.contains(std::string(Sounds::kUISounds) + clip);
    }
    // For sounds with three numbered variants, where the test does not depend on which one was
    // picked.
    static bool PlayedOneOf(const std::string& stem) {
        for (const char* n : {"1", "2", "3"})
            if (Played(stem + n)) return true;
        return false;
    }
    static bool FishShown(const ObsFishTank& tank) { return tank.fish->activeSelf(); }
    static std::string FishState(const ObsFishTank& tank) {
        return tank.fish->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).name;
    }
    int Left() const { return *lm->levelTargets->Find(2231); }

    int nextBomb = 500;
};

TEST_F(ObsFishTankTest, AHitFishJumpsATenthOfASecondLaterToTheFreeNeighbourWithMostLayers) {
    // Below 1 layer, above 2, left 3 (the one), right a plain piece.
    Tanks(kTankBoard, R"({"2231": 2, "1006": 99})", {{25, 2, 1}, {32, 1, 0}, {18, 2, 0}, {24, 3, 0}});
    ObsFishTank* home = TankAt(3, 3);
    ObsFishTank* left = TankAt(2, 3);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(FishShown(*home));
    EXPECT_FALSE(FishShown(*left));
    EXPECT_TRUE(left->waveEffect->activeSelf()) << "a full tank without a fish waves";

    // Takes the tank from 2 layers to 1, so it stays standing and the fish has both a home and
    // somewhere to go.
    Hit(3, 3);
    EXPECT_EQ(home->LayerCount(), 1);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::FishTankBroken2), 1);
    EXPECT_TRUE(Played("obs_98"));
    EXPECT_FALSE(Played("obs_100"));
    EXPECT_EQ(home->Status(), ObsFishTank::kFishLeaving);
    EXPECT_GT(At(3, 3)->PlayingEffects(), 0) << "the level end waits for the fish";

    // The delay of 0.1 s is six frames. Checking after five and after seven stays clear of the
    // frame on which rounding could decide.
    Frames(5);
    EXPECT_EQ(home->Status(), ObsFishTank::kFishLeaving) << "still inside at 0.083 s";
    Frames(2);
    EXPECT_EQ(home->Status(), ObsFishTank::kEmpty) << "left by 0.117 s";
    EXPECT_FALSE(FishShown(*home));
    EXPECT_EQ(left->Status(), ObsFishTank::kFishComing);
    EXPECT_EQ(TankAt(3, 2)->Status(), ObsFishTank::kEmpty);
    EXPECT_EQ(TankAt(3, 4)->Status(), ObsFishTank::kEmpty);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::Fish), 1) << "the jump";
    EXPECT_EQ(ActiveMembers(game::PoolObjName::FishJumpOutSplash), 0) << "no splash out of a one-layer tank";

    // Another 0.75 s, enough for the jump to land and for the hold on the home cell to be dropped.
    Frames(45);
    EXPECT_EQ(left->Status(), ObsFishTank::kWithFish);
    EXPECT_TRUE(FishShown(*left));
    EXPECT_EQ(FishState(*left), "swimming") << "three layers: no struggle";
    EXPECT_TRUE(PlayedOneOf("obs_99_"));
    EXPECT_EQ(ActiveMembers(game::PoolObjName::Fish), 0) << "the jump went back to its pool";
    EXPECT_EQ(At(3, 3)->PlayingEffects(), 0);
    EXPECT_EQ(Left(), 2) << "a jump collects nothing";
}

// No neighbour is a tank, so the layer count decides. With 2 layers the hit leaves 1 and the fish
// stays; with 1 the tank breaks and the fish counts towards the target.
TEST_F(ObsFishTankTest, AFishWithNowhereToGoStaysInItsTankOrIsCollectedWhenTheTankBroke) {
    const struct {
        int layers;
        const char* effect;
        bool collected;
    } cases[] = {
        {2, game::PoolObjName::FishTankBroken2, false},
        {1, game::PoolObjName::FishTankBroken3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layers) + " layers");
        // The one tank on (3, 3); its neighbours hold pieces.
        const std::vector<std::string> rows{
            "abcdabc", "cdabcda", "abcdabc", "cda.cda", "abcdabc", "cdabcda", "bbdbacd",
        };
        Tanks(rows, R"({"2231": 2, "1006": 99})", {{25, c.layers, 1}});
        ObsFishTank* tank = TankAt(3, 3);
        ASSERT_NE(tank, nullptr);
        Hit(3, 3);
        EXPECT_EQ(ActiveMembers(c.effect), 1);
        EXPECT_EQ(At(3, 3)->GetTopObstacle() == nullptr, c.collected) << "a broken tank leaves at once";
        if (c.collected) {
            EXPECT_TRUE(PlayedOneOf("obs_97_"));
        }
        // Read before any frame runs: the board count falls with the tank, whereas the target is
        // checked after the fish's delay.
        EXPECT_EQ(field->GetCount(2231), c.collected ? 0 : 1);
        Frames(7);
        EXPECT_EQ(Left(), c.collected ? 1 : 2);
        EXPECT_EQ(tank->Status(), c.collected ? ObsFishTank::kEmpty : ObsFishTank::kWithFish);
        if (!c.collected) {
            EXPECT_TRUE(FishShown(*tank));
            EXPECT_EQ(FishState(*tank), "struggle") << "one layer left";
            EXPECT_TRUE(tank->waterStains->enabled);
            EXPECT_TRUE(tank->fishTimerHandle.Active()) << "the struggle repeats";
            const float next = tank->fishTimerHandle.DurationLeft();
            // The lower bound gives way by 0.02 s, slightly more than a frame, for time that may
            // already have run off the timer before this check.
            EXPECT_GE(next, 4.5f - 0.02f);
            EXPECT_LE(next, 6.5f);
        }
        // Without a target cell the counted fish does not fly: it went back to its pool.
        EXPECT_EQ(ActiveMembers(game::PoolObjName::Fish), 0);
        EXPECT_EQ(At(3, 3)->PlayingEffects(), 0);
        engine::Player::Reset();
        SetUp();
    }
}

TEST_F(ObsFishTankTest, ACollectedFishFliesToItsTargetCellAndThenGoesBackToItsPool) {
    const std::vector<std::string> rows{
        "abcdabc", "cdabcda", "abcdabc", "cda.cda", "abcdabc", "cdabcda", "bbdbacd",
    };
    Tanks(rows, R"({"2231": 2, "1006": 99})", {{25, 1, 1}});
    engine::GameObject* cell = engine::GameObject::Create("target 2231");
    cell->transform()->SetPosition({3.0f, 4.0f, 0.0f});
    // Registers a place and an animator for element 2231, which gives the collected fish somewhere
    // to fly; the test above runs without them.
    lm->targetCells[2231] = cell->transform();
    lm->targetAnims[2231] = cell->AddComponent<engine::Animator>();
    Hit(3, 3);
    Frames(7);
    EXPECT_EQ(Left(), 1);
    std::vector<engine::GameObject*> fish;
    for (const auto& ref : game::ObjectPooler::Ins()->pooledObjects[game::PoolObjName::Fish])
        if (game::PoolBehaviour* member = ref.Get()) fish.push_back(member->gameObject());
    ASSERT_EQ(fish.size(), 1u);
    ASSERT_TRUE(fish[0]->activeSelf());
    const engine::Transform* carrier = fish[0]->transform()->parent();
    ASSERT_NE(carrier, nullptr);
    // A pooled object at rest hangs under a parent named after its pool, so a parent with another
    // name shows that the fish is being carried.
    EXPECT_NE(carrier->gameObject()->name, game::PoolObjName::Fish) << "carried by the flying icon";
    EXPECT_TRUE(fish[0]->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("collect"));

    Frames(300);
    // The pool's reference is asked first because the raw pointer in fish would dangle if the
    // object had been destroyed along with its carrier.
    ASSERT_TRUE(game::ObjectPooler::Ins()->pooledObjects[game::PoolObjName::Fish][0].Get()) << "not destroyed";
    EXPECT_FALSE(fish[0]->activeSelf());
    EXPECT_EQ(fish[0]->transform()->parent()->gameObject()->name, game::PoolObjName::Fish) << "home again";
    engine::LogCapture log;
    // Putting everything back walks the pools once more, and the log must not report a dead
    // member.
    game::ObjectPooler::Ins()->PutBackAllObjects();
    EXPECT_FALSE(log.Contains("some pool obj is null"));
}

// The single fish is also the whole target, so collecting it starts the break. The tank of 3 then
// reads 2, 1 and 0 at 0, 0.3 and 0.6 s, and the tank of 2 reads 1 and 0 at 0 and 0.3 s.
TEST_F(ObsFishTankTest, TheLastFishBreaksEveryTankALayerEveryThreeTenthsOfASecond) {
    // A fish on (3, 3) with one layer; tanks of 3 and 2 layers elsewhere.
    const std::vector<std::string> rows{
        "abcdabc", "c.abcda", "abcdabc", "cda.cda", "abcdabc", "cdabc.a", "bbdbacd",
    };
    Tanks(rows, R"({"2231": 1, "1006": 99})", {{25, 1, 1}, {9, 3, 0}, {41, 2, 0}});
    ObsFishTank* three = TankAt(1, 1);
    ObsFishTank* two = TankAt(5, 5);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(two, nullptr);
    Hit(3, 3);
    int frames = 0;
    // Stops on the very frame in which the target reaches 0, because the times in the table below
    // count from there.
    while (Left() > 0 && frames < 30) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(Left(), 0);
    EXPECT_EQ(three->LayerCount(), 2) << "the first layer goes with the last fish";
    EXPECT_EQ(two->LayerCount(), 1);
    // A second start while the break runs does not speed it up.
    three->CheckLeftFishCount();
    EXPECT_EQ(three->LayerCount(), 2);

    const struct {
        float at;
        int three;
        int two;
    } steps[] = {{0.25f, 2, 1}, {0.35f, 1, 0}, {0.55f, 1, 0}, {0.65f, 0, 0}};
    // Samples lie 0.05 s before and after each beat, which pins the beat down without depending on
    // its exact frame.
    float now = 0.0f;
    for (const auto& s : steps) {
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        // Turns the gap into whole frames, such as 0.1 s into 6. Adding one half rounds to the
        // nearest, as plain truncation could lose a frame to float error.
        Frames(static_cast<int>((s.at - now) / kFrame + 0.5f));
        now = s.at;
        EXPECT_EQ(three->LayerCount(), s.three);
        EXPECT_EQ(two->LayerCount(), s.two);
    }
    EXPECT_EQ(At(1, 1)->GetTopObstacle(), nullptr);
    EXPECT_EQ(At(5, 5)->GetTopObstacle(), nullptr);
    EXPECT_EQ(field->GetCount(2231), 0);
    EXPECT_EQ(Left(), 0) << "the tanks breaking after the target count nothing";
}

TEST_F(ObsFishTankTest, TiesAreDrawnOnceFromTheFishGeneratorAndWithoutItKeepTheNeighbourOrder) {
    const struct {
        const char* target;
        // Whether the level has a fish generator; it does when 2231 is among the targets.
        bool generator;
    } cases[] = {{R"({"2231": 2, "1006": 99})", true}, {R"({"1006": 99})", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Above and below with 2 layers each; left with 1.
        Tanks(kTankBoard, c.target, {{25, 2, 1}, {32, 2, 0}, {18, 2, 0}, {24, 1, 0}});
        ASSERT_EQ(lm->fishRnd.has_value(), c.generator);
        // A copy with its own state, taken before the hit, so it can predict the draw without
        // advancing the level's generator.
        std::optional<game::SeededRandom> expected = lm->fishRnd;
        // Below, then above (the left one has fewer layers): one draw for the pair.
        bool belowFirst = true;
        // A draw of 1 out of 0 and 1 keeps the lower tank in front, and 0 puts the upper one
        // there. Without a generator the lower one stays first.
        if (expected) belowFirst = expected->Next(0, 2) == 1;
        Hit(3, 3);
        Frames(7);
        EXPECT_EQ(TankAt(3, 4)->Status(), belowFirst ? ObsFishTank::kFishComing : ObsFishTank::kEmpty);
        EXPECT_EQ(TankAt(3, 2)->Status(), belowFirst ? ObsFishTank::kEmpty : ObsFishTank::kFishComing);
        if (expected) {
            // Both generators must now stand at the same point; an extra or a missing draw in the
            // jump would put the two sequences out of step.
            EXPECT_EQ(lm->fishRnd->Next(0, 1000), expected->Next(0, 1000)) << "one draw for the jump";
        }
        engine::Player::Reset();
        SetUp();
    }
}

// A tank with a fish inside or on its way is a proper target worth 10, and an empty one is a
// fall-back worth its layers. Either takes as many bombs as it has layers: two reservations fill
// the tank of 2 and three the tank of 3.
TEST_F(ObsFishTankTest, FlyBombsAimAtTanksWithAFishAndFallBackOnEmptyOnes) {
    Tanks(kTankBoard, R"({"2231": 2, "1006": 99})", {{25, 2, 1}, {32, 1, 0}, {18, 2, 2}, {24, 3, 0}});
    const struct {
        int col, row;
        int reservations;
        bool target;
        bool empty;
        int value;
    } cases[] = {
        {3, 3, 0, true, false, 10},                               // the fish inside
        {3, 3, 2, false, false, 10}, {3, 2, 1, true, false, 10},  // a fish on its way
        {2, 3, 0, false, true, 3},                                // empty: only the fall-back
        {2, 3, 3, false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row) + " with " + std::to_string(c.reservations) +
                     " fly bombs");
        ObsFishTank* tank = TankAt(c.col, c.row);
        tank->flyBombIds.clear();
        for (int r = 0; r < c.reservations; ++r) tank->AddFlyBomb(700 + r);
        EXPECT_EQ(tank->CanBeFlyTarget(42), c.target);
        EXPECT_EQ(tank->IsEmptyTarget(), c.empty);
        EXPECT_EQ(tank->GetAttackValue(), c.value);
        // Leaves no reservation behind, since the search below needs both empty tanks open to
        // bombs.
        tank->flyBombIds.clear();
    }
    // Without fly-target groups the fall-back draws among the empty tanks on the board.
    lm->levelData->flyTargetData.clear();
    auto* finder = engine::GameObject::Create("Finder")->AddComponent<game::IFindTarget>();
    finder->instanceID = 4242;
    game::Square* chosen = finder->FindAttackTarget();
    ASSERT_NE(chosen, nullptr);
    // These two hold no fish; the tanks on (3, 3) and (3, 2) have one inside or coming, so the
    // fall-back must pass them over.
    EXPECT_TRUE(chosen == At(3, 4) || chosen == At(2, 3)) << chosen->index;
    EXPECT_FALSE(finder->targetData.isAnyElemTarget);
}

}  // namespace
