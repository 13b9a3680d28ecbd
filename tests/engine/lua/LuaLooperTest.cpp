/*
 * Drives LuaLooper by hand and checks that the global Lua functions Update, LateUpdate and
 * FixedUpdate are called with the right times, that an error in one does not stop the next, and
 * that missing handlers or a closed VM pass silently. Time is state shared by the whole process,
 * so the fixture resets it before and after each test.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaState.h"
#include "tests/engine/lua/LuaTestUtil.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::Time;
using engine::lua::LuaLooper;
using engine::lua::LuaState;

class LuaLooperTest : public ::testing::Test {
protected:
    LuaLooperTest() { Time::Reset(); }
    ~LuaLooperTest() override { Time::Reset(); }

    // Plays one frame: BeginFrame sets the times first, so the handlers see this frame's dt.
    // FixedUpdate is not part of it; tests call it themselves.
    void Frame(LuaLooper& looper, float dt) {
        Time::BeginFrame(dt);
        looper.Update();
        looper.LateUpdate();
        Time::EndFrame();
    }
};

TEST_F(LuaLooperTest, CallsTheHandlersWithFrameTimes) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString(R"(
        updates, lates, fixed, total, unscaled, step = 0, 0, 0, 0, 0, 0
        function Update(dt, udt) updates = updates + 1 total = total + dt unscaled = unscaled + udt end
        function LateUpdate() lates = lates + 1 end
        function FixedUpdate(dt) fixed = fixed + 1 step = dt end
    )"));
    LuaLooper looper(lua);
    Time::SetTimeScale(0.5f);
    Time::SetFixedDeltaTime(0.02f);
    Frame(looper, 0.5f);
    Frame(looper, 0.5f);
    looper.FixedUpdate();
    EXPECT_EQ(test::Eval(lua, "updates").AsInt(), 2);
    EXPECT_EQ(test::Eval(lua, "lates").AsInt(), 2);
    EXPECT_EQ(test::Eval(lua, "fixed").AsInt(), 1);
    // Two frames of 0.5 at time scale 0.5 add 0.25 each to `total`, while `unscaled` gets the full
    // 0.5 twice.
    EXPECT_DOUBLE_EQ(test::Eval(lua, "total").AsNumber(), 0.5);
    EXPECT_DOUBLE_EQ(test::Eval(lua, "unscaled").AsNumber(), 1.0);
    // 0.02f has no exact binary form and differs slightly from the double 0.02, hence the
    // tolerance; the halves above are exact.
    EXPECT_NEAR(test::Eval(lua, "step").AsNumber(), 0.02, 1e-6);
}

TEST_F(LuaLooperTest, FailingHandlerIsLoggedAndTheFrameGoesOn) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString(R"(
        lates = 0
        function Update() error("update failed") end
        function LateUpdate() lates = lates + 1 end
    )"));
    LuaLooper looper(lua);
    LogCapture log;
    Frame(looper, 0.1f);
    Frame(looper, 0.1f);
    // One error per frame: the handler is called again after its first failure, and LateUpdate
    // still runs in both frames.
    EXPECT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_TRUE(log.Contains("update failed"));
    EXPECT_EQ(test::Eval(lua, "lates").AsInt(), 2);
}

TEST_F(LuaLooperTest, MissingHandlersAndAClosedVmDoNothing) {
    auto lua = std::make_unique<LuaState>();
    LuaLooper looper(*lua);
    LogCapture log;
    Frame(looper, 0.1f);
    looper.FixedUpdate();
    // The looper outlives its VM from here on. It must notice that by itself and log nothing,
    // unlike a delegate call, which warns.
    lua.reset();
    Frame(looper, 0.1f);
    looper.FixedUpdate();
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
