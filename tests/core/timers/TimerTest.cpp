#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/Common.h"
#include "core/timers/Timer.h"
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
    }
    void TearDown() override {
        Common::ClearQueue();
        test::EngineTest::TearDown();
    }
};

// Counts calls from any thread; a waiter wakes on each (bounded, never a sleep).
struct CallLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread::id> threads;

    std::function<void()> Recorder() {
        return [this] {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
            changed.notify_all();
        };
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return threads.size() >= count; });
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return threads.size();
    }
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

TEST_F(TimerTest, TimeOutRunsItsCallbackOnTheTimerThreadWithoutAnySdkHost) {
    // No frame runs and nothing drains the main-thread queue: the time-out fires anyway.
    CallLog calls;
    const Timer::TimeOut timer = Timer::SetTimeOut(calls.Recorder(), 20);
    ASSERT_TRUE(timer);
    ASSERT_TRUE(calls.WaitFor(1));
    EXPECT_NE(calls.threads[0], std::this_thread::get_id());
    EXPECT_EQ(Common::PendingCount(), 0u);

    Timer::ClearTimeOut(timer);  // already fired: nothing
    // A failing callback is logged on its thread and the service goes on.
    Timer::SetTimeOut([] { throw std::runtime_error("time-out failed"); }, 1);
    Timer::SetTimeOut(calls.Recorder(), 30);
    ASSERT_TRUE(calls.WaitFor(2));
    EXPECT_EQ(calls.Count(), 2u);
}

TEST_F(TimerTest, ClearedTimeOutNeverFires) {
    CallLog cleared;
    CallLog later;
    // Long enough that a loaded machine (or ThreadSanitizer) never lets it
    // fire before the clear on the next line.
    const Timer::TimeOut timer = Timer::SetTimeOut(cleared.Recorder(), 500);
    Timer::ClearTimeOut(timer);
    Timer::ClearTimeOut(Timer::TimeOut{});
    // A later time-out marks the point by which the cleared one would have fired.
    Timer::SetTimeOut(later.Recorder(), 530);
    ASSERT_TRUE(later.WaitFor(1));
    EXPECT_EQ(cleared.Count(), 0u);
    EXPECT_FALSE(Timer::SetTimeOut(nullptr, 10));
}

}  // namespace
