/*
 * Pins the random sequence that level generation depends on: known seeds must give known draws,
 * and the rules about ranges, state and copying must hold. The generator keeps all its state in
 * the object, so the number and order of draws matter as much as the seed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "match/level/SeededRandom.h"

using game::SeededRandom;

namespace {

// Frozen from this implementation after checking the first raw samples by
// hand against the subtractive recurrence (seed 0 → 1559595546, seed 1 →
// 534011718). Every "same seed, same board" rests on these.
struct Known {
    int seed;
    std::vector<int> firstHundreds;  // Next(0, 100) six times
};

const Known kKnown[] = {
    {0, {72, 81, 76, 55, 20, 55}},         {1, {24, 11, 46, 77, 65, 43}}, {42, {66, 14, 12, 52, 16, 26}},
    {9999, {45, 71, 94, 77, 61, 66}},      {-7, {38, 87, 66, 5, 36, 67}}, {161803398, {76, 17, 78, 0, 4, 18}},
    {200000000, {56, 33, 86, 67, 15, 89}},  // beyond the seed constant
    {INT_MIN, {72, 81, 76, 55, 20, 55}},    // taken as INT_MAX, the same table as 0
};

TEST(SeededRandomTest, FirstDrawsOfKnownSeeds) {
    for (const Known& known : kKnown) {
        SeededRandom random(known.seed);
        std::vector<int> draws;
        for (std::size_t i = 0; i < known.firstHundreds.size(); ++i) draws.push_back(random.Next(0, 100));
        EXPECT_EQ(draws, known.firstHundreds) << "seed " << known.seed;
    }
}

TEST(SeededRandomTest, FirstRawSamplesMatchTheRecurrence) {
    // The raw sample is divided by INT_MAX: 1559595546 / 2147483647 is about 0.726, which is why
    // the table's first draw below 100 for seed 0 is 72.
    EXPECT_DOUBLE_EQ(SeededRandom(0).NextDouble(), 1559595546.0 / 2147483647.0);
    EXPECT_DOUBLE_EQ(SeededRandom(1).NextDouble(), 534011718.0 / 2147483647.0);
}

TEST(SeededRandomTest, EmptyRangesGiveTheLowerBoundAndStillAdvance) {
    SeededRandom a(5);
    SeededRandom b(5);
    EXPECT_EQ(a.Next(3, 3), 3);
    EXPECT_EQ(a.Next(9, 2), 9);
    // Two plain draws match the two empty ranges taken from `a`, so both generators are at their
    // third sample below.
    b.NextDouble();
    b.NextDouble();
    EXPECT_EQ(a.Next(0, 1000000), b.Next(0, 1000000));
}

TEST(SeededRandomTest, DrawsStayInRangeAcrossTheWholeIntRange) {
    SeededRandom random(123);
    for (int i = 0; i < 2000; ++i) {
        int small = random.Next(-2, 3);
        EXPECT_GE(small, -2);
        EXPECT_LT(small, 3);
        // This range is wider than int can hold, so computing its width as an int would overflow.
        int wide = random.Next(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
        double unit = random.NextDouble();
        EXPECT_GE(unit, 0.0);
        EXPECT_LT(unit, 1.0);
    }
}

TEST(SeededRandomTest, ACopyForksTheSequence) {
    SeededRandom original(77);
    original.Next(0, 10);
    SeededRandom copy = original;
    // Draws alternate between the two objects, so any shared state would make them drift apart.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(original.Next(0, 9999), copy.Next(0, 9999));
}

}  // namespace
