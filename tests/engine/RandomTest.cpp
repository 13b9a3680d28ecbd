/*
 * Checks the engine's random source from outside: InitState fixes everything drawn after it, so
 * each test seeds first and then draws integers and floats from the shared state.
 */
#include "engine/Random.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Random;

TEST(RandomTest, SeedRepeatsTheSequence) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 5; ++i) out.push_back(static_cast<float>(Random::Range(0, 1000)) + Random::value());
        return out;
    };
    Random::InitState(42);
    const auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
}

TEST(RandomTest, IntRangesExcludeTheTopAndFloatRangesIncludeIt) {
    Random::InitState(3);
    std::set<int> ints;
    for (int i = 0; i < 500; ++i) ints.insert(Random::Range(-2, 3));
    EXPECT_EQ(ints, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Reversed bounds fall back to the first argument, as equal ones do.
    EXPECT_EQ(Random::Range(7, 2), 7);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    // The bounds lie 2^32 - 1 apart, more than int can hold, so the width cannot be worked out in
    // int.
    const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
    for (int i = 0; i < 500; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_TRUE(f >= -1.0f && f <= 1.0f) << f;
    }
}

}  // namespace
