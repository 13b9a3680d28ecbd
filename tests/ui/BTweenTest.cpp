/*
 * Runs tweens a frame at a time on freshly created objects and compares the positions, angles,
 * values and callbacks they leave with numbers worked out by hand. The easing curves are checked
 * first, as plain functions of time. Parabola, swing and value tweens are then started through
 * BTween or on their component, which Frames advances, while captured counters and lists record
 * what the callbacks report. The last test starts the same tweens from Lua and checks globals that
 * the script's own callbacks set.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "tests/ui/UiFixture.h"
#include "ui/BTween.h"
#include "ui/ParabolaUpdate.h"
#include "ui/SwingUpdate.h"
#include "ui/ValueUpdate.h"

namespace {

using engine::GameObject;
using game::BTween;

// Seconds in one default step of Frames. The value test uses it to turn a delay into a frame count
// and a report's index into elapsed time.
constexpr float kFrame = 1.0f / 60.0f;

class BTweenTest : public test::UiLuaTest {};

// Penner's equations (Back with overshoot 1.2) at u = 0.2, 0.5, 0.7, 1 over
// b 0, c 1, d 1, and the same curve scaled to b 10, c -4, d 2.
TEST_F(BTweenTest, EaseObjectsFollowTheStandardEquations) {
    struct Row {
        int type;
        double at[4];
    };
    // The at columns match the entries of points by position, so the two arrays must keep the same
    // order and length. Values below 0 or above 1 in rows 7 to 12 are the overshoot of those
    // curves, not errors.
    const Row rows[] = {
        {0, {0.2, 0.5, 0.7, 1}},
        {1, {0.00390625, 0.03125, 0.125, 1}},
        {2, {0.75, 0.96875, 0.9921875, 1}},
        {3, {0.0078125, 0.5, 0.96875, 1}},
        {4, {0.0489434837048, 0.292893218813, 0.54600950026, 1}},
        {5, {0.309016994375, 0.707106781187, 0.891006524188, 1}},
        {6, {0.0954915028125, 0.5, 0.793892626146, 1}},
        {7, {-0.001953125, -0.015625, 0.125, 1}},
        {8, {1.125, 1.015625, 1.00390625, 1}},
        {9, {-0.00390625, 0.5, 0.976061111153, 1}},
        {10, {-0.0304, -0.025, 0.1666, 1}},
        {11, {0.6416, 1.025, 1.0486, 1}},
        {12, {-0.05584, 0.5, 1.02376, 1}},
        {13, {0.06, 0.234375, 0.319375, 1}},
        {14, {0.3025, 0.765625, 0.930625, 1}},
        {15, {0.11375, 0.5, 0.955, 1}},
    };
    const double points[] = {0.2, 0.5, 0.7, 1.0};
    for (const Row& row : rows) {
        SCOPED_TRACE("ease " + std::to_string(row.type));
        const BTween& ease = BTween::Of(row.type);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(ease.Ease(points[i], 0.0, 1.0, 1.0), row.at[i], 1e-9);
            // Doubling both time and duration leaves u unchanged, so the row value can be reused
            // with another start and change. For type 1 at u = 0.5 that is 10 - 4 * 0.03125 =
            // 9.875.
            EXPECT_NEAR(ease.Ease(2.0 * points[i], 10.0, -4.0, 2.0), 10.0 - 4.0 * row.at[i], 1e-9);
        }
    }
    // Comparing addresses shows that Of hands back the very object used for type 5, not merely one
    // with an equal curve.
    EXPECT_EQ(&BTween::Of(99), &BTween::Of(5)) << "outside the enumeration: sine out";
    // A plain BTween has no curve of its own: its Ease gives 0 where a linear one would give 0.5.
    EXPECT_EQ(BTween().Ease(0.5, 0, 1, 1), 0.0);
    // The nested classes can be called without an object. Here 2 * 0.25 * 0.25 = 0.125, and for
    // Quint below 1 - 16 * 0.25^5 = 0.984375.
    EXPECT_NEAR(BTween::Quad::EaseInOut(0.25, 0, 1, 1), 0.125, 1e-12);
    EXPECT_NEAR(BTween::Cubic::EaseOut(0.5, 0, 1, 1), 0.875, 1e-12);
    EXPECT_NEAR(BTween::Quart::EaseIn(0.5, 0, 1, 1), 0.0625, 1e-12);
    EXPECT_NEAR(BTween::Quint::EaseInOut(0.75, 0, 1, 1), 0.984375, 1e-12);
    EXPECT_NEAR(BTween::Circ::EaseOut(0.5, 0, 1, 1), std::sqrt(0.75), 1e-12);
}

TEST_F(BTweenTest, AParabolaLandsOnceThenEndsAndSwitchesOff) {
    GameObject* go = GameObject::Create("Coin");
    std::vector<std::string> calls;
    BTween::Parabola(
        0.0f, go, {6.0f, 0.0f, 0.0f}, 2.0f, 2.0f, false, 0.0f, [&] { calls.push_back("land"); },
        [&](engine::Transform* t) { calls.push_back(t == go->transform() ? "land(go)" : "?"); },
        [&] { calls.push_back("end"); }, {});
    auto* parabola = go->GetComponent<game::ParabolaUpdate>();
    ASSERT_NE(parabola, nullptr);
    // Both ends of the flight lie at y = 0, so the middle point's y is just the requested height
    // of 2.
    EXPECT_FLOAT_EQ(parabola->middlePos.y, 2.0f);
    // One frame short of the 30 that the flight takes, so the coin is still in the air and no
    // callback may have run yet.
    Frames(29);
    EXPECT_TRUE(calls.empty());
    EXPECT_GT(go->transform()->localPosition().y, 0.0f);
    Frames(2);  // 1 / delta = 0.5 s is 30 frames, give or take rounding
    // The order matters as well as the count: the plain landing callback runs first, then the one
    // given the transform, then the end callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"land", "land(go)", "end"}));
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(6.0f, 0.0f, 0.0f));
    EXPECT_FALSE(parabola->enabled());
    Frames(10);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(BTweenTest, BouncesShrinkByTheirElasticityAndEndAfterTheLastUsefulOne) {
    GameObject* go = GameObject::Create("Coin");
    int landings = 0;
    int ends = 0;
    std::vector<float> heights;
    BTween::Parabola(
        0.0f, go, {1.0f, 0.0f, 0.0f}, 2.0f, 4.0f, false, 0.3f, [&] { ++landings; }, {}, [&] { ++ends; }, {});
    auto* parabola = go->GetComponent<game::ParabolaUpdate>();
    // The limit of 2000 frames keeps the test from hanging if the end callback never comes. A
    // bounce shows up as a change of middlePos.y across a frame.
    for (int i = 0; i < 2000 && ends == 0; ++i) {
        const float before = parabola->middlePos.y;
        Frames(1);
        if (parabola->middlePos.y != before) heights.push_back(parabola->middlePos.y);
    }
    EXPECT_EQ(landings, 1) << "bounces carry no landing callback";
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(heights.size(), 4u);
    // Each height is 0.3 times the one before, starting from the flight's 2: 0.6, 0.18, 0.054,
    // 0.0162. The next would be 0.00486, and the flight ends instead of making it.
    const float expected[] = {0.6f, 0.18f, 0.054f, 0.0162f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(heights[static_cast<std::size_t>(i)], expected[i], 1e-4f);
    EXPECT_FALSE(parabola->enabled());
    // Every bounce divides delta by the elasticity, so lower bounces are also quicker: four
    // divisions of 4 by 0.3 give about 493.8.
    EXPECT_NEAR(parabola->delta, 4.0f / (0.3f * 0.3f * 0.3f * 0.3f), 0.1f);
}

TEST_F(BTweenTest, QueuedParabolasGiveWayToEarlierOnesAndALandedFlightStaysQuiet) {
    GameObject* go = GameObject::Create("Coin");
    auto* parabola = go->AddComponent<game::ParabolaUpdate>();
    // No frame runs between these calls, so the queue shows purely how Go treats waiting requests.
    parabola->Go(1.0f, {1, 0, 0}, 1, 1, false, 0, {}, {}, {}, {});
    parabola->Go(2.0f, {2, 0, 0}, 1, 1, false, 0, {}, {}, {}, {});
    EXPECT_EQ(parabola->paramsQueue.size(), 2u) << "a later delay keeps the earlier request";
    // 0.5 is earlier than both waiting delays, so the new request replaces the two of them.
    parabola->Go(0.5f, {3, 0, 0}, 1, 1, false, 0, {}, {}, {}, {});
    ASSERT_EQ(parabola->paramsQueue.size(), 1u);
    EXPECT_EQ(parabola->paramsQueue[0].toPos.x, 3.0f);

    // A flight lands while a request waits: it lands once and keeps still.
    int landings = 0;
    parabola->Go(0.0f, {-1, 0, 0}, 1, 10, false, 0, [&] { ++landings; }, {}, {}, {});
    // The first flight needs 0.1 s at delta 10, so it has long landed after 30 frames while this
    // request still has most of its 3 s to wait.
    parabola->Go(3.0f, {5, 0, 0}, 1, 10, false, 0, {}, {}, {}, {});
    Frames(30);
    EXPECT_EQ(landings, 1);
    EXPECT_FALSE(parabola->delayFinished);
    // The component must stay enabled after a landing while a request waits, or its delay would
    // stop counting.
    EXPECT_TRUE(parabola->enabled());
    // 200 frames in all make about 3.33 s, enough for the 3 s delay and the 0.1 s flight that
    // follows it.
    Frames(170);
    EXPECT_NEAR(go->transform()->localPosition().x, 5.0f, 1e-4f);
}

TEST_F(BTweenTest, ADescentNeverDipsBelowTheTarget) {
    GameObject* go = GameObject::Create("Coin");
    go->transform()->SetLocalPosition({0, 5, 0});
    // The start is 4 above the target and the height is negative, a combination whose curve could
    // sag below the end point. The flight takes 60 frames, so the 70 sampled below include the
    // landing.
    BTween::Parabola(0.0f, go, {2, 1, 0}, -3.0f, 1.0f, false, 0.0f);
    float lowest = 5.0f;
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        lowest = std::min(lowest, go->transform()->localPosition().y);
    }
    EXPECT_GE(lowest, 1.0f);
}

TEST_F(BTweenTest, StopParabolaLeavesTheObjectWhereItIsWithoutCallbacks) {
    GameObject* go = GameObject::Create("Coin");
    int calls = 0;
    BTween::Parabola(
        0.0f, go, {6, 0, 0}, 2, 1, false, 0, [&] { ++calls; }, {}, [&] { ++calls; }, {});
    Frames(10);
    // Ten frames into a 60-frame flight, so this is a point in the air and neither end of the
    // path.
    const glm::vec3 at = go->transform()->localPosition();
    BTween::StopParabola(go);
    EXPECT_EQ(go->GetComponent<game::ParabolaUpdate>(), nullptr);
    Frames(100);
    EXPECT_EQ(go->transform()->localPosition(), at);
    EXPECT_EQ(calls, 0);
    BTween::StopParabola(nullptr);

    // Stopped from its own landing callback: nothing after it runs.
    int ends = 0;
    // The elasticity of 0.3 would normally bring bounces and then the end callback. Stopping
    // inside the landing callback removes the component while its own update is running, so that
    // update must not carry on afterwards.
    BTween::Parabola(
        0.0f, go, {1, 0, 0}, 1, 10, false, 0.3f, [go] { BTween::StopParabola(go); }, {}, [&] { ++ends; }, {});
    Frames(20);
    EXPECT_EQ(go->GetComponent<game::ParabolaUpdate>(), nullptr);
    EXPECT_EQ(ends, 0);
}

TEST_F(BTweenTest, SwingsStayWithinTheirAmplitudeAndRestoreTheRestAngles) {
    for (bool damping : {false, true}) {
        SCOPED_TRACE(damping ? "damped" : "plain");
        GameObject* go = GameObject::Create("Bell");
        go->transform()->SetLocalEulerAngles({0, 0, 30});
        int ends = 0;
        BTween::Swing(0.0f, go, 10.0f, 20.0f, 2.0f, damping, [&] { ++ends; }, {});
        auto* swing = go->GetComponent<game::SwingUpdate>();
        // 119 frames are just under the 2 s swing, so the end callback must still be waiting. The
        // two frames after the loop carry it past the end.
        for (int i = 0; i < 119; ++i) {
            Frames(1);
            // With damping the allowed swing shrinks in proportion to swingTime: 10 degrees at 2,
            // 5 degrees at 1. addAngle holds just the offset, without the rest angle of 30.
            const float bound = damping ? 10.0f * swing->swingTime / 2.0f : 10.0f;
            EXPECT_LE(std::fabs(swing->addAngle.z), bound + 1e-3f);
        }
        EXPECT_EQ(ends, 0);
        Frames(2);
        EXPECT_EQ(ends, 1);
        EXPECT_NEAR(go->transform()->localEulerAngles().z, 30.0f, 1e-3f);
        EXPECT_FALSE(swing->enabled());
    }
    GameObject* go = GameObject::Create("Idle");
    BTween::Swing(0.0f, go, 10.0f, 20.0f, 0.0f, false);
    EXPECT_FALSE(go->GetComponent<game::SwingUpdate>()->delayFinished) << "a swing of no time is ignored";
}

TEST_F(BTweenTest, ValuesEaseToTheirTargetAndDestroyTheirObject) {
    struct Case {
        float delay, to, time;
        int method;
    };
    // The cases are sine out, a method outside the enumeration, a delayed linear run, and a run of
    // zero time that must still deliver its target.
    for (const Case& c : {Case{0, -1, 1, 5}, Case{0, -1, 1, 99}, Case{0.5f, 2, 1, 0}, Case{0, 3, 0, 0}}) {
        SCOPED_TRACE(c.method);
        std::vector<float> reports;
        int finished = 0;
        game::ValueUpdate* value = BTween::Value(
            c.delay, 0.0f, c.to, c.time, c.method, [&](float v) { reports.push_back(v); }, [&] { ++finished; });
        // The tween destroys its object when done, which would leave a plain pointer dangling. The
        // Ref turns false instead, and that is what the test checks.
        engine::Ref<GameObject> object = value->gameObject();
        EXPECT_EQ(object->name, "ValueTween");
        // Waits out the delay plus two frames: about 32 for the 0.5 s case and 2 for the others.
        Frames(2 + static_cast<int>(c.delay / kFrame));
        if (c.time > 0) {
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.front(), 0.0f) << "the first report is the start value";
        }
        Frames(80);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), c.to);
        // A run of zero time could divide zero by zero, and the resulting NaN would spread into
        // the reports.
        for (float v : reports) EXPECT_FALSE(std::isnan(v));
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(object);
        if (c.method == 5 && reports.size() > 10) {
            // Report 0 is the start value, so report 10 is ten frames later: -sin(10 / 60 * pi /
            // 2), about -0.259.
            EXPECT_NEAR(reports[10], -std::sin(10 * kFrame * 3.14159265 / 2), 1e-3);
        }
    }
    game::ValueUpdate* stopped = BTween::Value(0, 0, 1, 1, 0, {}, {});
    engine::Ref<GameObject> object = stopped->gameObject();
    // Stopping by hand works without callbacks. A frame is run before the Ref is tested so that
    // the destruction can take effect.
    stopped->Destroy();
    Frames(1);
    EXPECT_FALSE(object);
}

TEST_F(BTweenTest, ScriptsReachTheLibrary) {
    GameObject* go = GameObject::Create("Coin");
    SetGlobal("coin", go);
    // Linear gives 2 + 4 * 1 / 2 = 4, while the plain Ease gives 0. Parabola takes two functions
    // here, and the first receives the transform. The tweens last 0.2, 0.5 and 0.1 s, so the 40
    // frames that follow finish all three.
    Run(R"(
        local T = LuaFramework.BTween
        assert(BEaseType.BounceInOut == 15 and BEaseType.Linear == 0)
        local ease = T.New()
        assert(ease:Linear(1, 2, 4, 2) == 4 and ease:Ease(1, 2, 4, 2) == 0)
        landed, ended, values = nil, 0, {}
        T.Parabola(0, coin, {x = 3, y = 0, z = 0}, 1, 5, false, 0,
                   function(t) landed = t end, function() ended = ended + 1 end)
        T.Swing(0, coin, 5, 10, 0.5, true, function() swung = true end)
        tween = T.Value(0, 1, 2, 0.1, BEaseType.ExpoOut, function(v) values[#values + 1] = v end,
                        function() finished = true end)
        assert(tween.d > 0.09)
    )");
    Frames(40);
    // Globals set by the first script are still there for this one. The stop calls come after both
    // motions have ended, so they must also work on idle components.
    Run(R"(
        assert(landed == coin.transform and ended == 1, tostring(landed))
        assert(swung and finished and values[#values] == 2)
        LuaFramework.BTween.StopParabola(coin)
        LuaFramework.BTween.StopSwing(coin)
    )");
}

}  // namespace
