#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace game::SDK::Scripts::Utils {

/// The SDK's clock and one-shot time-outs.
class Timer {
public:
    using TimeOutFunc = std::function<void()>;

    /// A started time-out; empty (false) for none.
    struct TimeOut {
        std::uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
        friend bool operator==(TimeOut, TimeOut) = default;
    };

    /// Time since 1970-01-01 00:00:00 UTC, in milliseconds (isMS) or seconds,
    /// rounded to the nearest whole unit.
    static std::int64_t GetTimeStamp(bool isMS);
    /// The same for the instant `at`.
    static std::int64_t GetTimeStamp(bool isMS, std::chrono::system_clock::time_point at);
    /// Tests only: moves the clock GetTimeStamp(isMS) reads by this many milliseconds.
    static void ShiftClock(std::int64_t milliseconds);
    static void ResetClockShift();

    /// Starts a one-shot timer of `time` milliseconds. It fires once and runs
    /// `cb` on the system timer thread, whether or not an SDK host exists; a
    /// callback that touches main-thread state hands that work over itself
    /// (Common::ChildThreadCall). A failure of `cb` is logged. Safe from any
    /// thread. An empty `cb` starts nothing and gives none.
    static TimeOut SetTimeOut(TimeOutFunc cb, int time);
    /// Stops and closes a time-out that has not fired; nothing for none, or
    /// once it fired. Safe from any thread.
    static void ClearTimeOut(TimeOut timer);
};

}  // namespace game::SDK::Scripts::Utils
