/*
 * Puts one fan on the board and follows its count from 3 down to its release. Hits lower the
 * count, and the end of a turn without hits winds it back by one, up to 3. At 0 the fan stops
 * listening to turn ends and waits for its animation to end; then it leaves the cell and sends
 * three flyers from its blades. The tests raise the turn end themselves through the message center
 * and read the animator's triggers before a frame consumes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/Transform.h"
#include "match/pieces/obstacles/ObsFan.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsFan;

// A fan on (3, 3), cell 25, of a 7 x 7 board without a match.
const std::vector<std::string> kFanBoard{
    "abcdabc", "cdabcda", "abcdabc", "cda.cda", "abcdabc", "cdabcda", "bbdbacd",
};

class ObsFanTest : public test::ObstacleBoardTest {
protected:
    ObsFan* fan = nullptr;
    int nextBomb = 500;

    void SetUp() override {
        ObstacleBoardTest::SetUp();
        BuildWith(kFanBoard, 7, R"({"2251": 2, "1006": 99})", R"({"25": [{"ID": 2251, "layerNum": 1}]})");
        fan = TopAt<ObsFan>(3, 3);
        ASSERT_NE(fan, nullptr);
    }
    /// A bomb hit on the fan's cell (each with an id of its own).
    void Hit() { At(3, 3)->DestroyBlock(false, -1, nextBomb++, false); }
    // Dispatches the message directly, so a turn can end without a move being played.
    static void TurnEnds() { game::MessageCenter::Dispatch("RoundOver"); }
    engine::Animator& Anim() const { return *fan->obsRootAnim; }
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
};

// From 3, two hits give 1. The first turn end changes nothing because the turn had hits; the next
// two give 2 and 3, and a further one stays at 3 without setting the trigger.
TEST_F(ObsFanTest, HitsCountDownInATurnAndEachQuietTurnWindsOneBack) {
    EXPECT_EQ(fan->LayerCount(), 3) << "the level file's layer number is not used";
    EXPECT_TRUE(Anim().GetCurrentAnimatorStateInfo(0).IsName("init"));
    // Each step, then the count and whether it set "reduce".
    const struct {
        const char* step;
        int count;
        bool reduce;
    } steps[] = {
        {"hit", 2, false},      {"hit", 1, false},      {"turn ends", 1, false},
        {"turn ends", 2, true}, {"turn ends", 3, true}, {"turn ends", 3, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.step) + " to " + std::to_string(s.count));
        if (std::string(s.step) == "hit") {
            Hit();
            EXPECT_TRUE(Anim().IsTriggerSet("add"));
        } else {
            TurnEnds();
        }
        EXPECT_EQ(fan->LayerCount(), s.count);
        EXPECT_EQ(Anim().IsTriggerSet("reduce"), s.reduce);
        // Lets the animator consume the trigger, so the next step sees just the one it set itself.
        Frames(30);
    }
    EXPECT_EQ(At(3, 3)->GetTopObstacle(), fan);
    EXPECT_EQ(Left(2251), 2);
}

TEST_F(ObsFanTest, ThreeHitsInATurnReleaseThreeFlyItemsFromTheBladesOnceTheAnimationEnds) {
    // Each hit plays "add" once; the first two end without a release.
    for (int hit = 1; hit <= 3; ++hit) {
        Hit();
        EXPECT_TRUE(Anim().IsTriggerSet("add")) << "hit " << hit;
        Frames(1);
        EXPECT_FALSE(Anim().IsTriggerSet("add")) << "hit " << hit;
        EXPECT_TRUE(Anim().GetCurrentAnimatorStateInfo(0).IsName("add")) << "hit " << hit;
        // The third hit gets a single frame, so the fan is still waiting for its release when the
        // checks below run.
        if (hit < 3) Frames(29);
    }
    EXPECT_EQ(At(3, 3)->GetTopObstacle(), fan);
    EXPECT_EQ(fan->LayerCount(), 0);
    EXPECT_TRUE(fan->ReleasePending());
    EXPECT_GT(At(3, 3)->PlayingEffects(), 0) << "the level end waits for the release";
    // No frame passes from here to the loop below, so the late turn end and the fourth hit both
    // fall into the wait between the count reaching 0 and the release.
    TurnEnds();
    EXPECT_EQ(fan->LayerCount(), 0) << "a fan at 0 no longer listens";
    Hit();
    EXPECT_EQ(fan->LayerCount(), -1) << "a hit after 0 only lowers the count";
    EXPECT_FALSE(Anim().IsTriggerSet("add"));

    std::vector<glm::vec3> blades;
    // Blade positions are read while the fan still stands on its cell, to be compared with the
    // flyers' starts later.
    for (const auto& panel : fan->fanPanels) blades.push_back(panel->position());
    int frames = 0;
    // Steps one frame at a time to stop on the frame of the release, before the flyers have moved
    // away. The limit of 60 keeps a fan that never releases from hanging the test.
    while (At(3, 3)->GetTopObstacle() == fan && frames < 60) {
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 60) << "the animation's event released the fan";
    // One frame already ran after the third hit, hence the added 1: 0.4 s is 24 frames, so about
    // 23 are counted here.
    EXPECT_NEAR(static_cast<float>(frames + 1) / 60.0f, 0.4f, 1.5f / 60.0f) << "when the last hit's animation ended";
    EXPECT_EQ(ActiveMembers(game::PoolObjName::FanBroken), 1);
    EXPECT_EQ(Left(2251), 1);
    EXPECT_EQ(field->GetCount(2251), 0);
    // The flyers start at the blades, each at its own.
    std::vector<glm::vec3> starts;
    // The pool's list also holds members that are idle or gone, so those are filtered out; the
    // order that remains must match the blades'.
    for (const auto& ref : game::ObjectPooler::Ins()->pooledObjects[game::PoolObjName::FlyFan])
        if (auto* member = ref.Get(); member && member->gameObject()->activeSelf())
            starts.push_back(member->transform()->position());
    ASSERT_EQ(starts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(glm::length(starts[i] - blades[i]), 0.0f, 1e-4f) << "blade " << i;

    // An arc at the fly bombs' speed, then the line.
    Frames(900);
    EXPECT_EQ(ActiveMembers(game::PoolObjName::FlyFan), 0) << "each flyer hit its cell and went back";
    EXPECT_GE(game::ObjectPooler::Ins()->pooledObjects[game::PoolObjName::FlyFanAttack].size(), 1u);
    for (game::Square* sq : field->nonEmtpySquares) EXPECT_EQ(sq->PlayingEffects(), 0) << sq->index;
    EXPECT_EQ(Left(2251), 1) << "released once";
}

TEST_F(ObsFanTest, OnlyAReleaseAfterTheLastHitCountsAndFlyBombsAimByHitsLeft) {
    // The animation's end event is raised by hand at a count of 3, where it must be ignored.
    fan->OnFanComplete();
    EXPECT_EQ(At(3, 3)->GetTopObstacle(), fan) << "no release before the count reached 0";
    EXPECT_EQ(Left(2251), 2);

    const struct {
        int reservations;
        // With a count of 3, two bombs on the way leave one hit open, while three use up the fan
        // and a new bomb is turned away.
        bool accepts;
    } cases[] = {{0, true}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reservations) + " fly bombs on the way");
        fan->flyBombIds.clear();
        for (int r = 0; r < c.reservations; ++r) fan->AddFlyBomb(700 + r);
        EXPECT_EQ(fan->CanBeFlyTarget(42), c.accepts);
        if (c.reservations > 0) {
            EXPECT_TRUE(fan->CanBeFlyTarget(700)) << "its own bomb stays welcome";
        }
    }
}

}  // namespace
