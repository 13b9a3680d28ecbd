/*
 * Checks the sequence helpers of LinqUtils: walks that tolerate changes to the source, random
 * orders and picks, element access with a fallback, and null filtering. The random tests assert
 * properties that hold for whatever numbers are drawn, not one fixed order. The last test needs
 * the engine fixture, because its entries are engine objects that can be destroyed while
 * references to them remain in the list.
 */
#include "core/util/LinqUtils.h"

#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::LinqUtils;

TEST(LinqUtilsTest, ForEachYWalksASnapshot) {
    std::vector<int> source{1, 2, 3, 4};
    std::vector<int> visited;
    LinqUtils::ForEachY(source, [&](int v) {
        visited.push_back(v);
        // Erasing here would upset a walk over the live vector. The four values still arrive
        // because the walk runs over a copy.
        std::erase(source, v);
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(source.empty());

    // A null container pointer comes back as null, and the callback must not run at all.
    std::vector<int>* missing = nullptr;
    EXPECT_EQ(LinqUtils::ForEachY(missing, [](int) { FAIL(); }), nullptr);

    std::map<std::string, int> pools{{"a", 1}, {"b", 2}};
    int sum = 0;
    // For a map the callback takes key and value. The entry is erased during its own visit, yet
    // both are reached: 1 + 2 = 3.
    LinqUtils::ForEachY(pools, [&](const std::string& key, int value) {
        sum += value;
        pools.erase(key);
    });
    EXPECT_EQ(sum, 3);
}

TEST(LinqUtilsTest, SortRandomMovesEveryElement) {
    engine::Random::InitState(11);
    // No element may keep its place, so two elements have one possible result, whatever the seed.
    // A single element has nowhere to go and is returned as it is.
    EXPECT_EQ(LinqUtils::SortRandom(std::vector<int>{1, 2}), (std::vector<int>{2, 1}));
    EXPECT_EQ(LinqUtils::SortRandom(std::vector<int>{5}), (std::vector<int>{5}));
    EXPECT_EQ(LinqUtils::SortRandom(static_cast<const std::vector<int>*>(nullptr)), std::nullopt);
    std::vector<int> source(20);
    for (int i = 0; i < 20; ++i) source[static_cast<std::size_t>(i)] = i;
    for (int round = 0; round < 20; ++round) {
        const std::vector<int> shuffled = LinqUtils::SortRandom(source);
        // Value i starts at index i, so a match would mean an element stayed put. An ordinary
        // shuffle leaves about one in place per round and would soon fail here.
        for (int i = 0; i < 20; ++i) EXPECT_NE(shuffled[static_cast<std::size_t>(i)], i);
        EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), source.begin()));
    }
    std::vector<int> order;
    const auto list = LinqUtils::ForEachRandom(source, [&](int v) { order.push_back(v); });
    // The returned list is in the order in which the callback saw the values.
    EXPECT_EQ(order, list);
}

TEST(LinqUtilsTest, RandomPicksCoverTheSequence) {
    const std::vector<int> source{1, 2, 3, 4, 5};
    const auto randomized = LinqUtils::Randomize(source);
    // Unlike SortRandom, this is held just to being a permutation: elements may stay where they
    // were.
    EXPECT_TRUE(std::is_permutation(randomized.begin(), randomized.end(), source.begin()));
    EXPECT_EQ(LinqUtils::NextRandom(std::vector<int>{}), std::nullopt);
    const int picked = *LinqUtils::NextRandom(source);
    EXPECT_TRUE(picked >= 1 && picked <= 5);

    auto selection = LinqUtils::SelectRandom(source);
    std::multiset<int> seen;
    for (int v : selection) seen.insert(v);
    EXPECT_EQ(seen, (std::multiset<int>{1, 2, 3, 4, 5}));
    // The selection can be walked once. The loop above used up that walk, so asking for a second
    // one throws.
    EXPECT_THROW(selection.begin(), std::logic_error);
}

TEST(LinqUtilsTest, SafeElementAccess) {
    const std::list<int> items{10, 20};
    struct Case {
        int index;
        int expected;
    };
    // Indexes -1 and 2 lie just outside the two elements and give the fallback -9 instead of an
    // error.
    for (const Case c : {Case{0, 10}, Case{1, 20}, Case{-1, -9}, Case{2, -9}}) {
        EXPECT_EQ(LinqUtils::TryGetElement(items, c.index, -9), c.expected) << c.index;
        EXPECT_EQ(LinqUtils::ElementAtOrDefault(std::vector<int>(items.begin(), items.end()), c.index, -9), c.expected);
    }
    std::vector<int> list;
    // The call returns a reference to the stored element, so the increment turns the 7 in the list
    // into 8.
    LinqUtils::Addd(list, 7) += 1;
    EXPECT_EQ(list, (std::vector<int>{8}));
}

class LinqUtilsObjectsTest : public test::EngineTest {};

TEST_F(LinqUtilsObjectsTest, DestroyedObjectsCountAsNull) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    std::vector<engine::Ref<engine::GameObject>> refs{a, nullptr, b};
    engine::DestroyImmediate(b);
    std::vector<engine::GameObject*> alive;
    for (const auto& r : LinqUtils::WhereNotNull(refs)) alive.push_back(r.Get());
    EXPECT_EQ(alive, (std::vector<engine::GameObject*>{a}));
    EXPECT_FALSE(LinqUtils::AllNull(refs));
    engine::DestroyImmediate(a);
    EXPECT_TRUE(LinqUtils::AllNull(refs));
    // An empty sequence counts as all null.
    EXPECT_TRUE(LinqUtils::AllNull(std::vector<engine::GameObject*>{}));
}

}  // namespace
