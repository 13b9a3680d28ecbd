#pragma once

#include <cstdint>

namespace engine {

/// The engine's shared random source. Main thread only; seed it for
/// repeatable runs (tests).
class Random {
public:
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive], both bounds possible.
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1], both bounds possible.
    static float value();
    /// Restarts the sequence from `seed`.
    static void InitState(std::uint32_t seed);
};

}  // namespace engine
