#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace game {

/// The static utility set the scripts use (time and camera-stack members so far).
class LUtils {
public:
    /// A calendar instant in 100 ns units, no time zone attached.
    using DateTime = std::chrono::time_point<std::chrono::system_clock,
                                             std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>;

    /// 1970-01-01 00:00:00 plus `seconds` (to 100 ns), not converted to local
    /// time; the epoch itself for a value that is not a finite time.
    static DateTime ConvertIntDateTime(double seconds);
    /// The current Unix time in whole seconds.
    static std::int64_t GetSystemSecond();

    /// Sorts the main camera's camera stack by depth, lower first (depths
    /// less than 1 apart count as equal); nothing without a main camera or stack.
    static void SortCameraByDepth();
};

}  // namespace game
