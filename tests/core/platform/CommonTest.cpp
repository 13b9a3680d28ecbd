/*
 * Checks the guarded call helper and the queue that carries calls from worker threads to the main
 * thread. Calls are queued with ChildThreadCall and run when SendMessageByMainThread drains a
 * limited number of them, oldest first. The queue is shared by the whole process, so the fixture
 * empties it before and after each test.
 */
#include "core/platform/Common.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using game::SDK::Scripts::Utils::Common;

class CommonTest : public ::testing::Test {
protected:
    void SetUp() override { Common::ClearQueue(); }
    void TearDown() override { Common::ClearQueue(); }
};

// A thrown value of any type counts as a failure, even a plain int. An empty call is skipped
// without running the handler, and an exception from the handler itself reaches the caller.
TEST_F(CommonTest, SafeCallRunsErrorHandlerOnlyOnFailure) {
    int errors = 0;
    Common::SafeCall([] {}, [&] { ++errors; });
    EXPECT_EQ(errors, 0);
    Common::SafeCall([] { throw std::runtime_error("boom"); }, [&] { ++errors; });
    EXPECT_EQ(errors, 1);
    EXPECT_NO_THROW(Common::SafeCall([] { throw 42; }));
    EXPECT_NO_THROW(Common::SafeCall(nullptr, [&] { ++errors; }));
    EXPECT_EQ(errors, 1);
    EXPECT_THROW(Common::SafeCall([] { throw 1; }, [] { throw std::logic_error("handler"); }), std::logic_error);
}

TEST_F(CommonTest, DrainRunsFiveOldestFirstAndEmptyEntriesUseASlot) {
    std::vector<int> ran;
    for (int i = 0; i < 7; ++i) {
        // The queue becomes 0, 1, empty, 2, 3, 4, 5, 6. The first drain takes five entries but
        // runs four calls, and the second takes the remaining three.
        if (i == 2) Common::ChildThreadCall(nullptr);
        Common::ChildThreadCall([&ran, i] { ran.push_back(i); });
    }
    Common::SendMessageByMainThread();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));  // the empty entry took the fifth slot
    Common::SendMessageByMainThread();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Common::PendingCount(), 0u);
}

// The nested call is added while the drain is under way and still runs in it, because just one of
// the five slots has been used.
TEST_F(CommonTest, CallQueuedByACallRunsInTheSameDrainWhileBudgetLasts) {
    std::vector<std::string> ran;
    Common::ChildThreadCall([&] {
        ran.push_back("first");
        Common::ChildThreadCall([&] { ran.push_back("queued by first"); });
    });
    Common::SendMessageByMainThread();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "queued by first"}));
}

TEST_F(CommonTest, CallMayDrainTheQueueItselfWithoutDeadlock) {
    int ran = 0;
    Common::ChildThreadCall([&] {
        ++ran;
        Common::ChildThreadCall([&] { ++ran; });
        // The inner drain runs the call just queued and the outer one then finds nothing. This
        // works only if no lock that the drain needs is held while a call runs.
        Common::SendMessageByMainThread();
    });
    Common::SendMessageByMainThread();
    EXPECT_EQ(ran, 2);
}

TEST_F(CommonTest, FailingCallEndsTheDrainAndTheRestWaits) {
    std::vector<int> ran;
    Common::ChildThreadCall([&] { ran.push_back(1); });
    Common::ChildThreadCall([] { throw std::runtime_error("call failed"); });
    Common::ChildThreadCall([&] { ran.push_back(3); });
    // The failing call has already left the queue when its exception gets out, so one entry is
    // pending and the next drain goes on with it instead of failing again.
    EXPECT_THROW(Common::SendMessageByMainThread(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(Common::PendingCount(), 1u);
    Common::SendMessageByMainThread();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST_F(CommonTest, ProducerThreadsLoseNoCallAndKeepTheirOwnOrder) {
    constexpr int kThreads = 8;
    constexpr int kCallsEach = 500;
    // Sized before the threads start. Producers just capture a reference to it; the pushes happen
    // inside the drained calls, so it needs no lock.
    std::vector<std::vector<int>> seen(kThreads);  // main thread only
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kCallsEach; ++i)
                Common::ChildThreadCall([&seen, t, i] { seen[static_cast<std::size_t>(t)].push_back(i); });
        });
    }
    // Releases the waiting producers together, so that they compete for the queue.
    go = true;
    // Drain while the producers run, as frames would.
    int drains = 0;
    auto total = [&] {
        std::size_t n = 0;
        for (const auto& s : seen) n += s.size();
        return n;
    };
    bool joined = false;
    while (!joined || Common::PendingCount() > 0) {
        Common::SendMessageByMainThread();
        ++drains;
        // Calls already run plus calls still queued reach 8 * 500 = 4000 once every producer has
        // queued its last one, so joining then does not hold up the draining.
        if (!joined && total() + Common::PendingCount() == kThreads * kCallsEach) {
            for (auto& p : producers) p.join();
            joined = true;
        }
    }
    ASSERT_EQ(total(), static_cast<std::size_t>(kThreads * kCallsEach));
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kCallsEach));
        // Calls of different threads may interleave, but each thread's own numbers must come out
        // as 0 to 499 in order.
        for (int i = 0; i < kCallsEach; ++i) ASSERT_EQ(s[static_cast<std::size_t>(i)], i);
    }
    // With at most five calls per drain, 4000 calls need at least 800 drains.
    EXPECT_GE(drains, kThreads * kCallsEach / Common::kMaxCallsPerDrain);
}

TEST_F(CommonTest, FunctionNameNamesTheCaller) {
    const std::string name = Common::GetFunctionName("ctx");
    // TestBody is the method that the test macro generates around this code, so it is the direct
    // caller's name.
    EXPECT_NE(name.find("TestBody"), std::string::npos) << name;
    EXPECT_TRUE(name.ends_with("------>>ctx"));
}

}  // namespace
