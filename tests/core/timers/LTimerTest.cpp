/*
 * Checks LTimer, which runs named repeating actions on pooled game objects called LTimer_ plus the
 * id. Time advances in fixed quarter-second frames, and the tests compare the number of calls with
 * the delay, interval and loop count given to Invoke. They also follow the objects through the
 * static pool: a finished timer is parked inactive and taken again by the next Invoke. The last
 * test repeats the basics through Lua.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/timers/LTimer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogType;
using game::LTimer;

namespace {

// A quarter is exact in binary floating point, so adding up frames brings no rounding error and
// calls land on the expected frame.
constexpr float kStep = 0.25f;

class LTimerTest : public test::EngineTest {
protected:
    static void Step(int n = 1) { Frames(n, kStep); }
    // The pool holds references that can outlive their objects, so its size alone may include dead
    // entries; this counts those that still point to an object.
    static std::size_t LivePoolObjects() {
        std::size_t n = 0;
        for (const auto& ref : LTimer::pool) n += ref ? 1 : 0;
        return n;
    }

    int calls = 0;
    engine::Action Count() {
        return [this] { ++calls; };
    }
};

TEST_F(LTimerTest, LoopTimesDecideTheCallsAndFinishedTimersGoBackToThePool) {
    struct Case {
        float loopTimes;
        int expectedCalls;  // within 20 frames (5 s)
        bool activeAfter;
    };
    // A loop count of 0 still calls once, and -1 never ends: with calls at 0.5 s, 1.0 s and so on
    // up to 5.0 s it makes 10.
    for (const Case c : {Case{3, 3, false}, Case{0, 1, false}, Case{-1, 10, true}}) {
        SCOPED_TRACE(c.loopTimes);
        engine::Player::Reset();
        calls = 0;
        LTimer::Invoke(Count(), 0.5f, 0.5f, c.loopTimes, "snd");
        Step(20);  // calls at 0.5, 1.0, 1.5, ...
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(GameObject::Find("LTimer_snd") != nullptr, c.activeAfter);
    }
}

TEST_F(LTimerTest, ParkedObjectIsReusedAndDeadOnesAreDropped) {
    LTimer::Invoke(Count(), 0.0f, 0.25f, 1, "a");
    Step(2);
    ASSERT_EQ(LivePoolObjects(), 1u);
    // The raw pointer is kept to prove reuse: after the next Invoke this same object must be
    // active again and carry the new id in its name.
    GameObject* parked = LTimer::pool.back().Get();
    EXPECT_FALSE(parked->activeSelf());

    LTimer::Invoke(Count(), 0.0f, 0.25f, 1, "b");
    EXPECT_EQ(LTimer::pool.size(), 1u);
    EXPECT_EQ(parked->name, "LTimer_b");
    EXPECT_TRUE(parked->activeSelf());

    // A scene change destroys the objects: the pool forgets them and makes new ones.
    engine::Player::Reset();
    LTimer::Invoke(Count(), 0.0f, 0.25f, 1, "c");
    EXPECT_EQ(LTimer::pool.size(), 1u);
    EXPECT_NE(GameObject::Find("LTimer_c"), nullptr);
}

TEST_F(LTimerTest, InvokeOnARunningIdRunsBesideIt) {
    LTimer::Invoke(Count(), 0.25f, 0.25f, -1, "loop");
    Step(2);
    EXPECT_EQ(calls, 2);
    LTimer::Invoke(Count(), 0.25f, 0.25f, -1, "loop");
    // The pool does not grow, so the second run shares the first one's object. From here each
    // frame brings two calls, which takes the count from 2 to 6.
    EXPECT_EQ(LTimer::pool.size(), 1u);
    Step(2);
    EXPECT_EQ(calls, 2 + 2 + 2);  // both runs call at 0.75 and 1.0
}

TEST_F(LTimerTest, InvokeCancelStopsTheTimer) {
    LTimer::Invoke(Count(), 0.25f, 0.25f, -1, "loop");
    Step(2);
    // An empty or unknown id must be ignored without touching the running timer, which is why a
    // third call is still expected.
    LTimer::InvokeCancel("");
    LTimer::InvokeCancel("unknown");
    Step();
    EXPECT_EQ(calls, 3);
    LTimer::InvokeCancel("loop");
    Step(4);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(GameObject::Find("LTimer_loop"), nullptr);
}

TEST_F(LTimerTest, FailingActionIsLoggedAndTheLoopKeepsItsSchedule) {
    LogCapture capture;
    LTimer::Invoke(
        [this] {
            // The count rises before the throw, so it proves that the action was entered again
            // after each failure.
            ++calls;
            throw std::runtime_error("no clip");
        },
        0.25f, 0.25f, 3, "bad");
    Step(6);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(capture.Count(LogType::Exception), 3u);
    EXPECT_TRUE(capture.Contains("no clip"));
}

TEST_F(LTimerTest, ScriptsInvokeAndCancel) {
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    ASSERT_TRUE(lua.DoString(R"(
        n, m = 0, 0
        LTimer.Invoke(function() n = n + 1 end, 0.5, 0.5, 3, "three")
        LTimer.Invoke(function() m = m + 1 end, 0.25, 0.25, -1, 7)
    )"));
    Step(4);
    ASSERT_TRUE(lua.DoString(R"(LTimer.InvokeCancel(7))"));
    Step(8);
    ASSERT_TRUE(lua.DoString("function __get() return n .. ',' .. m end"));
    engine::lua::CallResult got = lua.CallFunction("__get");
    ASSERT_TRUE(got);
    // "three" ends by itself after 3 calls. The other timer is called at 0.25, 0.5, 0.75 and 1.0 s
    // and then cancelled, which gives 4. Its numeric id 7 becomes part of the object name just as
    // a string would.
    EXPECT_EQ(got.values.at(0).AsText(), "3,4");
    EXPECT_EQ(GameObject::Find("LTimer_7"), nullptr);
    EXPECT_EQ(GameObject::Find("LTimer_three"), nullptr);
}

}  // namespace
