#pragma once

#include <array>
#include <cstdint>

namespace game {

/// The board's seeded generator: Knuth's subtractive method (seed constant
/// 161803398, a 56-entry table), so that one seed gives the same draws on
/// every run and platform. A value type; copy it to fork a sequence.
class SeededRandom {
public:
    explicit SeededRandom(int seed);

    /// Uniform on minValue ≤ r < maxValue; minValue when maxValue ≤ minValue.
    /// Every call advances the sequence by one draw.
    int Next(int minValue, int maxValue);
    /// Uniform on [0, 1).
    double NextDouble();

private:
    std::int32_t Sample();

    std::array<std::int32_t, 56> table_{};
    int inext_ = 0;
    int inextp_ = 21;
};

}  // namespace game
