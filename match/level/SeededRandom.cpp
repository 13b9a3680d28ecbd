#include "match/level/SeededRandom.h"

#include <cstdlib>
#include <limits>

namespace game {

// Knuth, TAOCP vol. 2, 3.6: the lagged subtractive generator
// X[n] = X[n-55] - X[n-24] mod M. Slot 0 of the table is unused; the two
// cursors run over 1..55 with the second 21 slots ahead of the first.
// Differences wrap in 32 bits before the modulus is applied, so seeds
// beyond the seed constant behave the same on every platform.

namespace {
constexpr std::int32_t kBig = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSeed = 161803398;

std::int32_t Minus(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
}  // namespace

SeededRandom::SeededRandom(int seed) {
    std::int32_t magnitude = seed == std::numeric_limits<int>::min() ? kBig : std::abs(seed);
    std::int32_t mj = kSeed - magnitude;
    table_[55] = mj;
    std::int32_t mk = 1;
    // Spread the seed over the table in the order 21, 42, 8, ... (21·i mod 55).
    for (int i = 1; i < 55; ++i) {
        int slot = (21 * i) % 55;
        table_[slot] = mk;
        mk = Minus(mj, mk);
        if (mk < 0) mk += kBig;
        mj = table_[slot];
    }
    // Warm up: four rounds of the recurrence over the whole table.
    for (int round = 0; round < 4; ++round) {
        for (int i = 1; i < 56; ++i) {
            table_[i] = Minus(table_[i], table_[1 + (i + 30) % 55]);
            if (table_[i] < 0) table_[i] += kBig;
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

std::int32_t SeededRandom::Sample() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    std::int32_t value = Minus(table_[inext_], table_[inextp_]);
    if (value == kBig) --value;
    if (value < 0) value += kBig;
    table_[inext_] = value;
    return value;
}

double SeededRandom::NextDouble() {
    return Sample() * (1.0 / kBig);
}

int SeededRandom::Next(int minValue, int maxValue) {
    double unit = NextDouble();
    if (maxValue <= minValue) return minValue;
    auto range = static_cast<std::int64_t>(maxValue) - minValue;
    return static_cast<int>(minValue + static_cast<std::int64_t>(unit * static_cast<double>(range)));
}

}  // namespace game
