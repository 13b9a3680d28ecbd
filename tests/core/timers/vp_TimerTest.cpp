/*
 * Runs the timer service on a simulated clock and checks when callbacks fire, what handles report,
 * and what cancelling, pooling and destroying leave behind. A test schedules through vp_Timer::In
 * or Start, advances time with Step or Frames, and compares recorded calls with exact expected
 * values. Nothing fires at scheduling time, because due events are run by the walk that happens
 * during a frame. A walk takes newer events before older ones, and several expected orders below
 * depend on that.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/timers/vp_Timer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "tests/support/EngineFixture.h"

using engine::LogCapture;
using engine::LogType;
using game::vp_Timer;
using Handle = game::vp_Timer::Handle;
using Value = engine::lua::Value;

namespace {

constexpr float kStep = 0.25f;  // exact in binary, so due times compare exactly

class vp_TimerTest : public test::EngineTest {
protected:
    // Four steps make one second. A delay that is a multiple of 0.25 therefore falls due exactly
    // on a frame, and the frame number can be read off the expected time.
    static void Step(int n = 1) { Frames(n, kStep); }

    /// A callback that notes the time of each call.
    vp_Timer::Callback Note(std::string name = vp_Timer::Callback::kAnonymous) {
        // The lambda holds the fixture's address, so the callback is usable only while the test
        // object lives.
        return vp_Timer::Callback([this] { times.push_back(engine::Time::time()); }, std::move(name));
    }

    // Clock readings in call order, shared by the callbacks that Note makes within a test. A test
    // that runs several cases in a loop has to clear it between them.
    std::vector<float> times;
};

// Target for callbacks bound to a member function. The count shows whether a bound event ran.
struct Saver {
    int saves = 0;
    void SaveData() { ++saves; }
};

// A delay of 0 means the next frame, not an immediate call: times is still empty after In returns,
// and the call is stamped 0.25. Four more frames then add nothing, since the event is a one-shot.
TEST_F(vp_TimerTest, ZeroDelayRunsInTheNextWalkNeverInsideIn) {
    vp_Timer::In(0.0f, Note());
    EXPECT_TRUE(times.empty());
    // By the time In returns, the Timers object exists and sits in the scene that outlives level
    // changes, so pending events do not depend on the current level.
    ASSERT_NE(engine::GameObject::Find("Timers"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Timers")->scene(), engine::World::Get().DontDestroyScene());
    Step();
    EXPECT_EQ(times, (std::vector<float>{0.25f}));
    Step(4);
    EXPECT_EQ(times.size(), 1u);
}

TEST_F(vp_TimerTest, SchedulingFormsFireAtTheirTimes) {
    struct Case {
        const char* name;
        std::function<void(vp_Timer::Callback)> schedule;
        std::vector<float> expected;  // call times within 3 s
    };
    // The first call waits for the delay and later calls wait for the interval, which falls back
    // to the delay when omitted. With delay 0.5 and interval 1.0 the calls come at 0.5, 1.5 and
    // 2.5. An interval of 0 still gives one call per frame, hence 2.5, 2.75 and 3.0 and not three
    // calls at 2.5.
    const std::vector<Case> cases = {
        {"one shot", [](auto cb) { vp_Timer::In(1.0f, cb, nullptr, true); }, {1.0f}},
        {"negative delay counts as 0", [](auto cb) { vp_Timer::In(-5.0f, cb); }, {0.25f}},
        {"iterations every delay", [](auto cb) { vp_Timer::In(0.5f, cb, 3); }, {0.5f, 1.0f, 1.5f}},
        {"iterations every interval", [](auto cb) { vp_Timer::In(0.5f, cb, 3, 1.0f); }, {0.5f, 1.5f, 2.5f}},
        {"0 iterations repeat forever", [](auto cb) { vp_Timer::In(1.0f, cb, 0); }, {1.0f, 2.0f, 3.0f}},
        {"negative interval counts as 0", [](auto cb) { vp_Timer::In(2.5f, cb, 3, -4.0f); }, {2.5f, 2.75f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the clock back to 0 and drops leftover events. Without it the case that repeats
        // forever would go on firing into the next one.
        engine::Player::Reset();
        times.clear();
        c.schedule(Note());
        // Twelve frames of 0.25 s reach t = 3.0 inclusive, which the last expected calls need.
        Step(12);
        EXPECT_EQ(times, c.expected);
    }
}

TEST_F(vp_TimerTest, ArgumentFormsPassTheirValue) {
    std::vector<std::string> seen;
    auto record = [&seen](const Value& v) {
        seen.push_back(v.ToString() + "@" + std::to_string(engine::Time::time()));
    };
    vp_Timer::In(0.25f, record, Value("a"));
    vp_Timer::In(0.5f, record, Value(7), 2);
    vp_Timer::In(0.5f, record, Value(true), 2, 1.0f);
    Step(6);
    // At 0.5 both repeating events are due, and the newer one, holding true, comes first. The 7
    // repeats after its delay at 1.0, while true waits for its interval of 1.0 and returns at 1.5.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"a@0.250000", "true@0.500000", "7@0.500000", "7@1.000000", "true@1.500000"}));
}

TEST_F(vp_TimerTest, CancelAllSparesTheNotCancellable) {
    Saver saver;
    vp_Timer::In(0.5f, vp_Timer::Callback::Bind(&saver, &Saver::SaveData, "SaveData"), nullptr, false);
    // This event is the source of the single 0.5 expected in times: a bare false here is the
    // cancellable flag, not an iteration count.
    vp_Timer::In(0.5f, Note(), false);
    vp_Timer::In(0.5f, Note(), nullptr, true);
    vp_Timer::In(0.5f, Note(), 2);
    vp_Timer::In(0.5f, Note(), 2, 0.5f);
    // Records -1 so that a surviving argument event could be told apart from the Note callbacks.
    vp_Timer::In(
        0.5f, [this](const Value&) { times.push_back(-1.0f); }, Value(1));
    Handle stopwatch;
    vp_Timer::Start(&stopwatch);

    vp_Timer::CancelAll();
    EXPECT_FALSE(stopwatch.Active());
    Step(8);
    EXPECT_EQ(saver.saves, 1);
    EXPECT_EQ(times, (std::vector<float>{0.5f}));
    EXPECT_EQ(vp_Timer::ActiveCount(), 0u);
    // Seven events were started, counting the stopwatch. Five were cancelled and two ran to their
    // end, and both ways return an event to the pool.
    EXPECT_EQ(vp_Timer::PoolCount(), 7u);
}

// Cancelling by name also stops an event scheduled with the flag set to false, which a plain
// CancelAll would spare. The other event has a different method name and still fires once.
TEST_F(vp_TimerTest, CancelAllByMethodNameIgnoresTheFlag) {
    Saver saver;
    Handle save;
    Handle other;
    vp_Timer::In(0.5f, vp_Timer::Callback::Bind(&saver, &Saver::SaveData, "SaveData"), &save, false);
    vp_Timer::In(0.5f, Note(), &other, false);
    EXPECT_EQ(save.MethodName(), "SaveData");
    EXPECT_EQ(other.MethodName(), "delegate");
    EXPECT_EQ(other.MethodInfo(), "<lambda>");

    vp_Timer::CancelAll("SaveData");
    Step(4);
    EXPECT_EQ(saver.saves, 0);
    EXPECT_EQ(times.size(), 1u);
    // The cancelled event is gone, so its handle reports an empty name instead of the old one.
    EXPECT_EQ(save.MethodName(), "");
}

TEST_F(vp_TimerTest, PausedHandleKeepsItsRemainingWait) {
    Handle h;
    vp_Timer::In(1.0f, Note(), &h);
    Step(2);  // t = 0.5
    h.SetPaused(true);
    EXPECT_TRUE(h.Paused());
    Step(8);  // t = 2.5
    EXPECT_TRUE(times.empty());
    EXPECT_FLOAT_EQ(h.TimeUntilNextIteration(), 0.5f);
    EXPECT_FLOAT_EQ(h.Duration(), 0.5f);  // unpaused waiting only

    // Half a second was left when the pause began, and it is counted again from t = 2.5. The due
    // time is now 3.0, so the frame at 2.75 must stay silent.
    h.SetPaused(false);
    Step();
    EXPECT_TRUE(times.empty());
    Step();
    EXPECT_EQ(times, (std::vector<float>{3.0f}));
    EXPECT_FALSE(h.Active());
    EXPECT_FALSE(h.Paused());
}

TEST_F(vp_TimerTest, ExecuteMakesTheEventDueNow) {
    Handle h;
    vp_Timer::In(100.0f, Note(), &h);
    Step();
    // Called at t = 0.25, this moves the due time but does not run the callback itself. The call
    // arrives with the next frame, at 0.5.
    h.Execute();
    Step();
    EXPECT_EQ(times, (std::vector<float>{0.5f}));
}

// A handle follows one event at a time, so passing it to In again cancels what it held. Both
// events would be due at 0.5, and a surviving first one would show up in calls.
TEST_F(vp_TimerTest, ReusedHandleCancelsItsPreviousEvent) {
    Handle h;
    std::vector<std::string> calls;
    vp_Timer::In(
        0.5f, [&] { calls.push_back("first"); }, &h);
    const int firstId = h.Id();
    vp_Timer::In(
        0.5f, [&] { calls.push_back("second"); }, &h);
    EXPECT_NE(h.Id(), firstId);
    EXPECT_TRUE(h.Active());
    Step(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(vp_TimerTest, RecycledEventReissuedUnderANewIdLeavesTheOldHandleInactive) {
    Handle old;
    vp_Timer::In(0.25f, Note(), &old);
    Step();
    ASSERT_EQ(vp_Timer::PoolCount(), 1u);
    EXPECT_FALSE(old.Active());

    // The same pooled event comes back under a new id.
    vp_Timer::In(1.0f, Note("Later"));
    EXPECT_EQ(vp_Timer::PoolCount(), 0u);
    EXPECT_FALSE(old.Active());
    EXPECT_EQ(old.MethodName(), "");
    EXPECT_EQ(old.TimeOfNextIteration(), 0.0f);
    // The old handle must have no effect on the event that now reuses its object. The later call
    // at 1.25, which is 0.25 plus the delay of 1.0, shows that neither Cancel nor SetPaused
    // reached it.
    old.Cancel();
    old.SetId(0);
    old.SetPaused(true);
    Step(4);
    EXPECT_EQ(times, (std::vector<float>{0.25f, 1.25f}));
}

TEST_F(vp_TimerTest, HandleIdAssignment) {
    Handle a;
    vp_Timer::In(1.0f, Note(), &a);
    Handle b;
    // Attaches a second handle to a live event by id. Both then refer to the same event, which is
    // why cancelling through b further down also makes a inactive.
    b.SetId(a.Id());
    EXPECT_TRUE(b.Active());
    EXPECT_EQ(b.IterationsTotal(), 1);

    {
        LogCapture capture;
        Handle c;
        c.SetId(9999);
        EXPECT_TRUE(
            capture.Contains(LogType::Error, "Error: (vp_Timer.Handle) Failed to assign event with Id '9999'."));
        EXPECT_FALSE(c.Active());
    }
    b.Cancel();
    EXPECT_FALSE(a.Active());
    Step(8);
    EXPECT_TRUE(times.empty());
}

TEST_F(vp_TimerTest, HandleReadouts) {
    Handle h;
    // A handle with no event answers with zeros instead of failing.
    EXPECT_EQ(h.Delay(), 0.0f);
    EXPECT_EQ(h.IterationsTotal(), 0);
    Step(2);  // t = 0.5
    // Started at t = 0.5, this event has calls due at 1.0, 2.0 and 3.0. The time left until the
    // last call is therefore 3.0 - 0.5 = 2.5.
    vp_Timer::In(0.5f, Note(), 3, 1.0f, &h);
    EXPECT_FLOAT_EQ(h.TimeOfInitiation(), 0.5f);
    EXPECT_FLOAT_EQ(h.TimeOfFirstIteration(), 1.0f);
    EXPECT_FLOAT_EQ(h.TimeOfNextIteration(), 1.0f);
    EXPECT_FLOAT_EQ(h.TimeUntilNextIteration(), 0.5f);
    EXPECT_FLOAT_EQ(h.DurationLeft(), 2.5f);
    EXPECT_FLOAT_EQ(h.TimeOfLastIteration(), 3.0f);
    EXPECT_FLOAT_EQ(h.Delay(), 0.5f);
    EXPECT_FLOAT_EQ(h.Interval(), 1.0f);
    EXPECT_FLOAT_EQ(h.DurationTotal(), 3.5f);
    EXPECT_EQ(h.IterationsTotal(), 3);

    Step(2);  // first call at t = 1.0
    EXPECT_EQ(h.IterationsLeft(), 2);
    EXPECT_FLOAT_EQ(h.TimeOfNextIteration(), 2.0f);
    EXPECT_FLOAT_EQ(h.Duration(), 0.25f);  // the frame at 0.75 waited; the due frame does not count

    // A stopwatch is an event whose next call lies so far off that it does not fire here. It
    // serves to measure Duration, and four waited frames give 1.0.
    Handle stopwatch;
    vp_Timer::Start(&stopwatch);
    Step(4);
    EXPECT_TRUE(stopwatch.Active());
    EXPECT_FLOAT_EQ(stopwatch.Duration(), 1.0f);
    EXPECT_GT(stopwatch.TimeUntilNextIteration(), 300000000.0f);
}

// With 0 iterations the event would be called in all ten frames. Cancelling from inside the third
// call must prevent the rescheduling that normally follows a call.
TEST_F(vp_TimerTest, RepeatingEventCancelledByItsOwnCallbackStops) {
    Handle h;
    int calls = 0;
    vp_Timer::In(
        0.25f,
        [&] {
            if (++calls == 3) h.Cancel();
        },
        0, &h);
    Step(10);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(vp_Timer::ActiveCount(), 0u);
}

// A call that throws still uses up its iteration. The one-shot is called once and then dropped,
// while the endless event keeps its schedule and throws in all eight frames.
TEST_F(vp_TimerTest, FailingCallbackIsLoggedAndRetiredNotRetried) {
    struct Case {
        int iterations;
        int expectedCalls;  // within 8 frames of 0.25 s
    };
    for (const Case c : {Case{1, 1}, Case{0, 8}}) {
        SCOPED_TRACE(c.iterations);
        engine::Player::Reset();
        // Created anew for each case, so the second cannot pass on a message logged by the first.
        LogCapture capture;
        int calls = 0;
        vp_Timer::In(0.25f,
                     vp_Timer::Callback(
                         [&] {
                             ++calls;
                             throw std::runtime_error("boom");
                         },
                         "Explode"),
                     c.iterations);
        Step(8);
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_TRUE(capture.Contains(LogType::Exception, "vp_Timer: callback 'Explode' failed: boom"));
    }
}

TEST_F(vp_TimerTest, WalkLooksAtMostAtFiveHundredEventsNewestFirstAndResumes) {
    std::vector<int> order;
    // With a limit of 500 per frame, the first walk runs numbers 599 down to 100 and leaves 99
    // down to 0 for the next frame.
    for (int i = 0; i < 600; ++i) vp_Timer::In(0.0f, [&order, i] { order.push_back(i); });
    Step();
    ASSERT_EQ(order.size(), 500u);
    EXPECT_EQ(order.front(), 599);
    EXPECT_EQ(order.back(), 100);

    // Scheduled mid-walk: the walk resumes at the older events and reaches it after wrapping.
    vp_Timer::In(0.0f, [&order] { order.push_back(-1); });
    order.clear();
    Step();
    ASSERT_EQ(order.size(), 100u);
    EXPECT_EQ(order.front(), 99);
    EXPECT_EQ(order.back(), 0);
    order.clear();
    // The second walk stopped at the oldest event although it had capacity left, so the newest
    // event had to wait for this third frame.
    Step();
    EXPECT_EQ(order, (std::vector<int>{-1}));
}

// Both callback kinds are checked when scheduling. An empty one is logged as an error and creates
// no event, so nothing is left to fail later in a walk.
TEST_F(vp_TimerTest, NullCallbackIsRefused) {
    LogCapture capture;
    vp_Timer::In(1.0f, vp_Timer::Callback{});
    vp_Timer::In(1.0f, vp_Timer::ArgCallback{}, Value(1));
    EXPECT_EQ(capture.Count(LogType::Error), 2u);
    EXPECT_TRUE(capture.Contains(LogType::Error, "Error: (vp_Timer) Aborted event because function is null."));
    EXPECT_EQ(vp_Timer::ActiveCount(), 0u);
}

TEST_F(vp_TimerTest, OnlyTheTimersComponentWalks) {
    vp_Timer::In(0.25f, Note(), 0);
    engine::GameObject* timers = engine::GameObject::Find("Timers");
    ASSERT_NE(timers, nullptr);
    timers->AddComponent<vp_Timer>();
    engine::GameObject::Create("Elsewhere")->AddComponent<vp_Timer>();
    Step(4);
    EXPECT_EQ(times.size(), 4u);
    // Neither added component remains: the one placed on Timers is gone beside the original, and
    // the one on Elsewhere is gone altogether.
    EXPECT_EQ(timers->GetComponents<vp_Timer>().size(), 1u);
    EXPECT_EQ(engine::GameObject::Find("Elsewhere")->GetComponent<vp_Timer>(), nullptr);
}

// Unlike CancelAll, this ignores the cancellable flag and empties the pool too, so both counts are
// 0 and the handle is left without an event.
TEST_F(vp_TimerTest, DestroyAllDropsEveryEventAndHandle) {
    Handle h;
    vp_Timer::In(0.25f, Note(), &h, false);
    vp_Timer::In(0.25f, Note(), 0);
    vp_Timer::DestroyAll();
    EXPECT_FALSE(h.Active());
    Step(4);
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(vp_Timer::ActiveCount() + vp_Timer::PoolCount(), 0u);
}

TEST_F(vp_TimerTest, CallbackMayEmptyTheServiceWhileItRuns) {
    vp_Timer::In(0.25f, Note(), 0);
    vp_Timer::In(0.25f, [] { vp_Timer::DestroyAll(); });
    Step(4);
    EXPECT_TRUE(times.empty());  // the newer event ran first and dropped the older one
    // Schedules again after the service was emptied in the middle of a walk, to show that it
    // recovers and accepts new events.
    vp_Timer::In(0.0f, Note());
    Step();
    EXPECT_EQ(times.size(), 1u);
}

// A level played late in a long run waits as long as one played first.
TEST_F(vp_TimerTest, ADelayLastsTheSameFramesWhereverOnTheClockItStarts) {
    // The frame count is the delay divided by the frame length: 0.3 s at 1/60 s per frame is 18
    // frames. These steps are not exact in binary, so rounding could move a call by a frame.
    const struct {
        float dt;
        float delay;
        int frames;
    } delays[] = {{1.0f / 60.0f, 0.3f, 18}, {0.02f, 0.02f, 1}, {1.0f / 60.0f, 0.1f, 6}};
    for (const auto& d : delays) {
        // The later the start, the coarser a float clock gets. Near 65432 neighbouring float
        // values are 1/256 s apart, about a quarter of a 1/60 s frame.
        for (const float start : {0.0f, 333.3f, 4321.07f, 65432.1f}) {
            SCOPED_TRACE(std::to_string(d.delay) + " s from " + std::to_string(start) + " s");
            engine::Player::Reset();
            if (start > 0.0f) Frames(1, start);
            // Stays -1 if the callback does not run within the 40 frames, which no expected count
            // equals.
            int calledAfter = -1;
            const int from = engine::Time::frameCount();
            vp_Timer::In(d.delay, [&] { calledAfter = engine::Time::frameCount() - from; });
            Frames(40, d.dt);
            EXPECT_EQ(calledAfter, d.frames);
        }
    }
}

}  // namespace
