/*
 * Runs one-shot time-outs and answers clock queries. SetTimeOut turns a delay into a steady-clock
 * deadline and queues the callback with a single background thread, which fires it unless
 * ClearTimeOut removes the entry first. Timestamps come from the system clock plus an atomic
 * shift, so shifting the clock moves no pending time-out.
 */
#include "core/timers/Timer.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "core/platform/Common.h"

namespace game::SDK::Scripts::Utils {
namespace {

using Clock = std::chrono::steady_clock;

// One thread serves every time-out: it sleeps until the earliest deadline and
// runs each due callback there, outside its own lock.
class TimeOutThread {
public:
    // The thread starts with the first time-out set or cleared, and static initialisation keeps
    // racing first calls from building two.
    static TimeOutThread& Get() {
        static TimeOutThread service;
        return service;
    }

    TimeOutThread() {
        // Make sure the queue's state is built first, so it outlives this thread at exit.
        Common::PendingCount();
        thread_ = std::thread([this] { Loop(); });
    }

    // Entries still pending are dropped without firing; join waits for a callback that is already
    // running.
    ~TimeOutThread() {
        {
            // Setting the flag under the lock keeps Loop from missing it between its test and its
            // wait.
            std::lock_guard guard(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    TimeOutThread(const TimeOutThread&) = delete;
    TimeOutThread& operator=(const TimeOutThread&) = delete;

    std::uint64_t Add(Timer::TimeOutFunc cb, Clock::time_point due) {
        std::uint64_t id = 0;
        {
            std::lock_guard guard(mutex_);
            id = nextId_++;
            pending_.emplace(id, Entry{due, std::move(cb)});
        }
        // The new deadline may be earlier than the one being waited for, so the thread must look
        // again.
        wake_.notify_all();
        return id;
    }

    // Needs no wake-up: the thread wakes at the old deadline, searches again and goes back to
    // waiting.
    void Remove(std::uint64_t id) {
        std::lock_guard guard(mutex_);
        pending_.erase(id);
    }

private:
    struct Entry {
        Clock::time_point due;
        Timer::TimeOutFunc cb;
    };

    void Loop() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (pending_.empty()) {
                wake_.wait(lock);
                continue;
            }
            auto next = pending_.begin();
            // The strict comparison gives equal deadlines to the lowest id, the one added first.
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if (it->second.due < next->second.due) next = it;
            if (const Clock::time_point due = next->second.due; Clock::now() < due) {
                // A copy: ClearTimeOut may erase the entry while this waits.
                wake_.wait_until(lock, due);
                continue;
            }
            // Taken out and erased before unlocking, so the callback can set or clear time-outs
            // itself without deadlock.
            Timer::TimeOutFunc cb = std::move(next->second.cb);
            pending_.erase(next);
            lock.unlock();
            Common::SafeCall(cb);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::uint64_t, Entry> pending_;
    std::uint64_t nextId_ = 1;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

namespace {
std::atomic<std::int64_t> clockShiftMs{0};
}  // namespace

std::int64_t Timer::GetTimeStamp(bool isMS) {
    const auto shift = std::chrono::milliseconds(clockShiftMs.load(std::memory_order_relaxed));
    return GetTimeStamp(isMS, std::chrono::system_clock::now() + shift);
}

void Timer::ShiftClock(std::int64_t milliseconds) {
    clockShiftMs.fetch_add(milliseconds, std::memory_order_relaxed);
}

void Timer::ResetClockShift() {
    clockShiftMs.store(0, std::memory_order_relaxed);
}

std::int64_t Timer::GetTimeStamp(bool isMS, std::chrono::system_clock::time_point at) {
    const auto sinceEpoch = at.time_since_epoch();
    // Halves go to the even unit: in seconds, 1500 ms gives 2 and 2500 ms also gives 2.
    if (isMS) return std::chrono::round<std::chrono::milliseconds>(sinceEpoch).count();
    return std::chrono::round<std::chrono::seconds>(sinceEpoch).count();
}

Timer::TimeOut Timer::SetTimeOut(TimeOutFunc cb, int time) {
    if (!cb) return {};
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(time);
    return TimeOut{TimeOutThread::Get().Add(std::move(cb), due)};
}

void Timer::ClearTimeOut(TimeOut timer) {
    if (!timer) return;
    TimeOutThread::Get().Remove(timer.id);
}

}  // namespace game::SDK::Scripts::Utils
