#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/platform/Common.h"
#include "core/timers/Timer.h"
#include "engine/Player.h"
#include "tests/support/EngineFixture.h"

using game::SDK::Scripts::Utils::Common;
using game::SDK::Scripts::Utils::Timer;
using std::chrono::system_clock;

namespace {

class TimerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Common::ClearQueue();
        // The SDK host's frame pump, which drains the main-thread queue.
        drainHook = engine::Player::AddHook(engine::Player::Phase::EarlyUpdate, [] { Common::SendMessageByMainThread(); });
    }
    void TearDown() override {
        engine::Player::RemoveHook(drainHook);
        Common::ClearQueue();
        test::EngineTest::TearDown();
    }

    /// Waits, with a generous bound, until the timer thread has queued something.
    static bool WaitForQueuedCall() {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Common::PendingCount() == 0) {
            if (std::chrono::steady_clock::now() > bound) return false;
            std::this_thread::yield();
        }
        return true;
    }

    int drainHook = 0;
};

TEST_F(TimerTest, TimeStampCountsFromTheUnixEpoch) {
    const system_clock::time_point newYear2020 = system_clock::from_time_t(1577836800);
    EXPECT_EQ(Timer::GetTimeStamp(false, newYear2020), 1577836800);
    EXPECT_EQ(Timer::GetTimeStamp(true, newYear2020), 1577836800000);
    // Rounded to the nearest whole unit.
    EXPECT_EQ(Timer::GetTimeStamp(false, newYear2020 + std::chrono::milliseconds(600)), 1577836801);
    EXPECT_EQ(Timer::GetTimeStamp(true, newYear2020 + std::chrono::microseconds(400)), 1577836800000);

    const auto before = std::chrono::duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch());
    const std::int64_t now = Timer::GetTimeStamp(false);
    EXPECT_GE(now, before.count());
    EXPECT_LE(now, before.count() + 2);
}

TEST_F(TimerTest, TimeOutFiresOnTheTimerThreadAndItsCallbackRunsOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    int calls = 0;
    const Timer::TimeOut timer = Timer::SetTimeOut([&] {
        ++calls;
        ranOn = std::this_thread::get_id();
    }, 20);
    ASSERT_TRUE(timer);

    // The main thread only waits here, so whatever lands in the queue came from another thread.
    ASSERT_TRUE(WaitForQueuedCall());
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, mainThread);

    Timer::ClearTimeOut(timer);  // already fired: nothing
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, ClearedTimeOutNeverFires) {
    std::atomic<int> calls{0};
    // Long enough that a loaded machine (or ThreadSanitizer) never lets it
    // fire before the clear on the next line.
    const Timer::TimeOut cleared = Timer::SetTimeOut([&] { ++calls; }, 500);
    Timer::ClearTimeOut(cleared);
    Timer::ClearTimeOut(Timer::TimeOut{});
    // A later time-out marks the point by which the cleared one would have fired.
    Timer::SetTimeOut([] {}, 530);
    ASSERT_TRUE(WaitForQueuedCall());
    Frames(1);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(Common::PendingCount(), 0u);
    EXPECT_FALSE(Timer::SetTimeOut(nullptr, 10));
}

}  // namespace
