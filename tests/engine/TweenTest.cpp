/*
 * Checks tweens by stepping the engine a known number of frames and comparing transforms, callback
 * records and counts with values worked out by hand. A test creates an object, starts tweens
 * through the static Tween calls, advances time with the fixture's Frames and then reads the
 * result, so the order of those steps fixes the expected numbers. Running tweens are state shared
 * behind Tween, reached by id or by target transform; Kill, IsTweening and PlayingCount show what
 * is left there. An id of 0 means that no tween was started.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Ease;
using engine::Tween;

// Frames of 1/64 s keep the times in these tests exact.
constexpr float kDt = 1.0f / 64.0f;

class TweenTest : public test::EngineTest {};

TEST_F(TweenTest, EasesHitKnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Half of the square root of two is both the sine and the cosine of 45 degrees, the point a
    // sine ease has reached at t = 0.5; InSine is one minus the cosine there, about 0.293.
    const float r = std::numbers::sqrt2_v<float> / 2.0f;
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InSine, 0.5f, 1.0f - r},
        {Ease::OutSine, 0.5f, r},         {Ease::InOutSine, 0.25f, 0.5f * (1.0f - r)},
        {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Tween::Evaluate(c.ease, c.t), c.expected, 1e-6f) << static_cast<int>(c.ease);
    // Whatever the shape of the curve, it must start at 0 and end at 1, or a tween would jump at
    // its ends. A t of 2 has to clamp to 1, since a frame can step past the end.
    for (Ease e :
         {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InSine, Ease::OutSine, Ease::InOutSine}) {
        EXPECT_NEAR(Tween::Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Tween::Evaluate(e, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(Tween::Evaluate(e, 2.0f), 1.0f, 1e-6f);
    }
}

TEST_F(TweenTest, SpeedBasedLinearPathReportsWaypointsAsItReachesThem) {
    auto* go = engine::GameObject::Create("icon");
    // Pairs each reported index with the frame it came in, so a waypoint reported late or in a
    // bunch fails the test even when the order is right.
    std::vector<std::pair<int, int>> reached;  // waypoint, frame
    int completed = 0;
    engine::PathDef path;
    // The object starts at the origin, which counts as waypoint 0; the two listed points are
    // therefore reported as 1 and 2. The legs are 3 and 4 units long.
    path.waypoints = {glm::vec3(3, 0, 0), glm::vec3(3, 4, 0)};
    path.duration = 7.0f;  // units per second over a 7 unit path: one second
    path.speedBased = true;
    path.ease = Ease::Linear;
    path.onWaypointChange = [&reached](int i) { reached.emplace_back(i, engine::Time::frameCount()); };
    path.onComplete = [&completed] { ++completed; };
    ASSERT_NE(Tween::DOPath(go->transform(), path), 0);
    Frames(32, kDt);
    // 32 frames are half a second, so 3.5 units are done: the whole first leg of 3 and 0.5 of the
    // second.
    EXPECT_NEAR(go->transform()->position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 1e-5f);
    Frames(32, kDt);
    EXPECT_EQ(go->transform()->position(), glm::vec3(3, 4, 0));
    EXPECT_EQ(completed, 1);
    // 3/7 of a second is reached in frame 28 (27.4 frames).
    EXPECT_EQ(reached, (std::vector<std::pair<int, int>>{{0, 1}, {1, 28}, {2, 64}}));
    // A path without waypoints has nowhere to go and is refused with id 0.
    EXPECT_EQ(Tween::DOPath(go->transform(), engine::PathDef{}), 0);
}

TEST_F(TweenTest, CurvedPathPassesThroughItsWaypointsAndKillCompletesIt) {
    auto* go = engine::GameObject::Create("icon");
    engine::PathDef path;
    path.waypoints = {glm::vec3(1, 1, 0), glm::vec3(2, 0, 0)};
    path.type = engine::PathType::CatmullRom;
    path.duration = 1.0f;
    path.ease = Ease::Linear;
    path.resolution = 16;
    Tween::DOPath(go->transform(), path);
    Frames(32, kDt);  // half the length of a symmetric curve: its peak
    EXPECT_NEAR(go->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(go->transform()->position().y, 1.0f, 1e-3f);
    // Frame 40 lies on the way down from the peak to (2, 0). A straight leg would keep y equal to
    // 1 - (x - 1) here, so being above that shows that the curve is really followed.
    Frames(8, kDt);
    EXPECT_GT(go->transform()->position().y, 1.0f - (go->transform()->position().x - 1.0f));  // above the chord

    int completed = 0;
    path.onComplete = [&completed] { ++completed; };
    path.waypoints = {glm::vec3(5, 5, 5)};
    std::vector<int> reached;
    path.onWaypointChange = [&reached](int i) { reached.push_back(i); };
    // The first path is still running. It has to go before the next one starts, or the later Kill
    // would count two tweens instead of one.
    Tween::Kill(go->transform());
    Tween::DOPath(go->transform(), path);
    // Killing with completion jumps to the end without running a frame: the final position is set,
    // the waypoints 0 and 1 are still reported in order, and onComplete runs once.
    EXPECT_EQ(Tween::Kill(go->transform(), true), 1);
    EXPECT_EQ(go->transform()->position(), glm::vec3(5, 5, 5));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
}

TEST_F(TweenTest, SequenceRunsItsStepsInTurnFromWhereTheLastLeftOff) {
    auto* go = engine::GameObject::Create("icon");
    std::vector<std::string> journal;
    const int seq = Tween::Sequence();
    ASSERT_TRUE(Tween::Append(
        seq, Tween::DORotate(go->transform(), glm::vec3(0, 0, 25), 0.25f, engine::RotateMode::Fast, Ease::Linear)));
    ASSERT_TRUE(Tween::AppendCallback(seq, [&journal] { journal.push_back("half"); }));
    ASSERT_TRUE(Tween::Append(
        seq, Tween::DORotate(go->transform(), glm::vec3(0, 0, -25), 0.5f, engine::RotateMode::Fast, Ease::Linear)));
    ASSERT_TRUE(Tween::AppendInterval(seq, 0.25f));
    Tween::OnComplete(seq, [&journal] { journal.push_back("done"); });
    // Appended tweens are driven by their sequence and are not counted on their own.
    EXPECT_EQ(Tween::PlayingCount(), 1);

    // Folds the angle into -180 to 180, so that 335 degrees reads as -25 and can be compared
    // across zero.
    const auto z = [go] { return std::remainder(go->transform()->eulerAngles().z, 360.0f); };
    // The steps take 16 frames, none for the callback, then 32 and 16, which makes 64 in all. The
    // callback runs in the same frame that ends the first rotation.
    Frames(16, kDt);
    EXPECT_NEAR(z(), 25.0f, 1e-3f);
    EXPECT_EQ(journal, std::vector<std::string>{"half"});
    Frames(16, kDt);
    EXPECT_NEAR(z(), 0.0f, 1e-3f);  // halfway from +25 to -25, the short way
    Frames(16, kDt);
    EXPECT_NEAR(z(), -25.0f, 1e-3f);
    EXPECT_TRUE(journal.size() == 1u);  // the interval is still running
    Frames(16, kDt);
    EXPECT_EQ(journal, (std::vector<std::string>{"half", "done"}));
    EXPECT_EQ(Tween::PlayingCount(), 0);

    // Killing the target kills a sequence and every tween it holds.
    const int again = Tween::Sequence();
    Tween::Append(again, Tween::DOScale(go->transform(), glm::vec3(2.0f), 1.0f));
    Tween::Append(again, Tween::DOMove(go->transform(), glm::vec3(9.0f), 1.0f));
    Tween::OnComplete(again, [&journal] { journal.push_back("again"); });
    Frames(8, kDt);
    // Three are the sequence itself, the scale that was running and the move that had not begun.
    EXPECT_EQ(Tween::Kill(go->transform()), 3);
    EXPECT_FALSE(Tween::IsTweening(go->transform()));
    // 200 frames are more than three seconds, longer than the two seconds the sequence would have
    // needed, so a survivor would show in the journal or the position.
    Frames(200, kDt);
    EXPECT_EQ(journal.back(), "done");
    EXPECT_EQ(go->transform()->position(), glm::vec3(0.0f));
}

TEST_F(TweenTest, DelayedRelativeMoveReadsItsStartWhenTheDelayEnds) {
    auto* go = engine::GameObject::Create("icon");
    const int id = Tween::DOMove(go->transform(), glm::vec3(1, 1, 0), 0.25f, Ease::Linear);
    // SetDelay hands back the id, which lets the calls nest. Both are made before the first frame,
    // while the tween has not started.
    Tween::SetRelative(Tween::SetDelay(id, 0.25f));
    Frames(8, kDt);
    // Moved halfway through the 16 frame delay. The move must add (1, 1, 0) to this position: 8
    // frames into it x is 5.5, and at its end 6. A start read at creation would end at x = 1.
    go->transform()->SetPosition(glm::vec3(5, 0, 0));
    Frames(8 + 8, kDt);
    EXPECT_EQ(go->transform()->position(), glm::vec3(5.5f, 0.5f, 0.0f));
    Frames(8, kDt);
    EXPECT_EQ(go->transform()->position(), glm::vec3(6, 1, 0));

    auto* rect = go->AddComponent<engine::RectTransform>();
    Tween::DOSizeDelta(rect, glm::vec2(109.0f), 0.25f, Ease::Linear);
    Frames(16, kDt);
    EXPECT_EQ(rect->sizeDelta, glm::vec2(109.0f));
    Tween::DOSizeDelta(rect, glm::vec2(0.0f), 0.25f, Ease::Linear);
    // A tween made on the rect is also found through the object's transform. No frame ran since it
    // started, so the size stays at 109.
    EXPECT_EQ(Tween::Kill(go->transform()), 1);
    Frames(16, kDt);
    EXPECT_EQ(rect->sizeDelta, glm::vec2(109.0f));
}

TEST_F(TweenTest, ScaleReachesItsEndAndCompletes) {
    auto* go = engine::GameObject::Create("t");
    const int id = Tween::DOScale(go->transform(), glm::vec3(2.0f), 0.1f, engine::Ease::Linear);
    ASSERT_NE(id, 0);
    Frames(1, 0.05f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-5f);
    EXPECT_TRUE(Tween::IsTweening(go->transform()));
    Frames(1, 0.05f);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(Tween::PlayingCount(), 0);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    int completed = 0;
    engine::TweenDef def;
    def.target = a->transform();
    def.duration = 1.0f;
    // An apply that does nothing is enough to make the definition startable.
    def.apply = [](float) {};
    def.onComplete = [&completed] { ++completed; };
    Tween::Start(def);
    Tween::DOScale(a->transform(), glm::vec3(3.0f), 1.0f);
    Tween::DOScale(b->transform(), glm::vec3(3.0f), 1.0f);
    EXPECT_EQ(Tween::Kill(a->transform()), 2);
    Frames(70);
    EXPECT_EQ(a->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(b->transform()->localScale(), glm::vec3(3.0f));
    EXPECT_EQ(completed, 0);

    // Start left the definition usable, so it can be started again. Completing by id runs
    // onComplete, while the plain Kill by target above did not; afterwards the id is no longer
    // known.
    const int id = Tween::Start(def);
    EXPECT_TRUE(Tween::Kill(id, true));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::Kill(id));
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweenAndCallbacksMayStartTweens) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    Tween::DOScale(a->transform(), glm::vec3(3.0f), 1.0f);
    engine::Destroy(a);
    engine::TweenDef chain;
    chain.target = b->transform();
    chain.duration = 0.0f;
    chain.apply = [](float) {};
    // Starts a tween from inside the completion of another, while tweens are being updated. With
    // durations of zero, two frames are enough for both to finish.
    chain.onComplete = [b] { Tween::DOScale(b->transform(), glm::vec3(0.0f), 0.0f); };
    Tween::Start(chain);
    Frames(2);
    EXPECT_EQ(b->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_EQ(Tween::PlayingCount(), 0);
    // An empty definition is refused with id 0.
    EXPECT_EQ(Tween::Start(engine::TweenDef{}), 0);
}

TEST_F(TweenTest, ModuleStartsOverAfterAPlayerReset) {
    auto* go = engine::GameObject::Create("a");
    Tween::DOScale(go->transform(), glm::vec3(2.0f), 1.0f);
    // The object made before the reset is not touched again; its tween must not disturb the new
    // one, which ends well within the 0.2 seconds of frames.
    engine::Player::Reset();
    auto* fresh = engine::GameObject::Create("b");
    Tween::DOScale(fresh->transform(), glm::vec3(2.0f), 0.1f);
    Frames(10, 0.02f);
    EXPECT_EQ(fresh->transform()->localScale(), glm::vec3(2.0f));
}

}  // namespace
