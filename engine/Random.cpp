#include "engine/Random.h"

#include <limits>
#include <random>

namespace engine {
namespace {

// mt19937's output sequence is fixed by the standard, unlike the library's
// distributions, so the mapping to ranges is done here to keep seeds portable.
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

std::uint32_t Below(std::uint32_t bound) {
    // Rejects the short top slice so every value is equally likely.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    for (;;) {
        const std::uint32_t r = static_cast<std::uint32_t>(Generator()());
        if (r >= threshold) return r % bound;
    }
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Below(span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::value() {
    constexpr std::uint32_t kTop = (1u << 24) - 1;  // 24 bits: exact in a float, 1.0 reachable
    const std::uint32_t r = static_cast<std::uint32_t>(Generator()()) >> 8;
    return static_cast<float>(r) / static_cast<float>(kTop);
}

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

}  // namespace engine
