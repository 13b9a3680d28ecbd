/*
 * Checks the level record: its defaults, the working lists that PretreatData derives from the raw
 * fields, and what DeepClone copies. Pretreatment parses texts such as flyTarget into lists and
 * sums the weights of the rules. It must be repeatable, so several tests run it twice and expect
 * the same result. Given a rule registry, it also files pointers to the level's own rules under
 * their conditions, so the level has to stay alive while the registry is in use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "match/level/LevelData.h"
#include "match/level/LevelFile.h"
#include "tests/support/TestSupport.h"

using game::FlyData;
using game::LevelData;
using game::LevelType;

namespace {

using Groups = std::vector<std::vector<std::pair<int, int>>>;

// Reduces the fly data to plain (cellId, elemId) pairs, so that a whole result can be compared
// with one equality check. An empty group is kept as an empty entry, because the position of a
// group matters.
Groups FlyGroups(const LevelData& level) {
    Groups groups;
    for (const auto& group : level.flyTargetData) {
        groups.emplace_back();
        for (const FlyData& d : group) groups.back().emplace_back(d.cellId, d.elemId);
    }
    return groups;
}

TEST(LevelDataTest, DefaultsOfANewRecord) {
    LevelData level;
    EXPECT_EQ(level.levelType, LevelType::Normal);
    EXPECT_EQ(level.randomSeed, -1);
    EXPECT_EQ(level.rewards.size(), 2u);
    EXPECT_EQ(*level.rewards.Find(3), 10);
    EXPECT_EQ(*level.rewards.Find(1), 100);
    EXPECT_TRUE(level.initElements.empty());
    // The constructor takes only the ID; the other fields keep their defaults until a file or
    // caller sets them.
    game::ObstacleInfo obstacle(2001);
    EXPECT_EQ(obstacle.ID, 2001);
    EXPECT_EQ(obstacle.incCount, 3);
    EXPECT_EQ(obstacle.direction, 1);
    game::DynamicCondition condition;
    EXPECT_EQ(condition.relaType, 2);
    EXPECT_EQ(condition.elemId, -1);
}

TEST(LevelDataTest, FlyGroupsByLevelType) {
    struct Case {
        const char* name;
        LevelType type;
        std::vector<std::pair<int, int>> targets;
        std::string flyTarget;
        Groups expected;
    };
    // Entries that do not come from flyTarget carry cell -1. In the bonus level each bracket pair
    // forms its own group, the target 1001 adds nothing, and a group with 1201 closes the list. In
    // the other cases the flyTarget group comes first if there is one, then one group for the
    // targets, then 2121. A target can bring a linked element with it: 1006 adds 2091, 1282 adds
    // 1281, and 1281 adds 1271. Without targets the middle group is still there, but empty.
    const Case cases[] = {
        {"bonus level",
         LevelType::Boonus,
         {{1001, 5}},
         "[12,1001],[5,2131]",
         {{{12, 1001}}, {{5, 2131}}, {{-1, 1201}}}},
        {"normal level with linked targets",
         LevelType::Normal,
         {{1006, 20}, {1282, 5}},
         "",
         {{{-1, 1006}, {-1, 2091}, {-1, 1282}, {-1, 1281}}, {{-1, 2121}}}},
        {"coconut target",
         LevelType::Hard,
         {{1281, 2}},
         "[3,2001]",
         {{{3, 2001}}, {{-1, 1281}, {-1, 1271}}, {{-1, 2121}}}},
        {"no targets", LevelType::Normal, {}, "", {{}, {{-1, 2121}}}},
    };
    for (const Case& c : cases) {
        LevelData level;
        level.levelType = c.type;
        for (auto [id, amount] : c.targets) level.target.Set(id, amount);
        level.flyTarget = c.flyTarget;
        level.PretreatData();
        EXPECT_EQ(FlyGroups(level), c.expected) << c.name;
        // The second run must replace the groups; appending to them would double the list.
        level.PretreatData();
        EXPECT_EQ(FlyGroups(level), c.expected) << c.name << " (twice)";
    }
}

TEST(LevelDataTest, PretreatmentDerivesTheWorkingLists) {
    engine::LogCapture log;
    auto level = game::LevelFile::Read(test::ReadFile(test::FixturesDir() / "levels" / "small.json"), "small");
    ASSERT_NE(level, nullptr);
    // The second pass catches values that add up across calls: a weightCount that was not
    // restarted would go from 12 to 24.
    for (int pass = 0; pass < 2; ++pass) {
        level->PretreatData();
        // The file holds -1 as its step limit, and pretreatment turns that into 9999. The second
        // pass then meets 9999 and has to leave it alone.
        EXPECT_EQ(level->limitStep, 9999);
        EXPECT_EQ(level->dropLimitElems, (std::vector<int>{1201, 1202}));

        const game::RuleData& rule = *level->dropRules.Find(101);
        EXPECT_EQ(rule.weightCount, 12);
        EXPECT_EQ(rule.curLeftCount, 3);
        ASSERT_EQ(rule.itemRates.size(), 3u);
        EXPECT_EQ(rule.itemRates[0].elemId, 1);  // a colour rank, in the file's order
        EXPECT_EQ(rule.itemRates[1].elemId, 0);
        EXPECT_EQ(rule.itemRates[2].elemId, 1003);
        EXPECT_EQ(rule.itemRates[2].weight, 2);
        // The condition values are stored as text and become integers here, in the order they were
        // written.
        EXPECT_EQ(rule.conditions.at(0).conditionValues, (std::vector<int>{3, 5}));
        EXPECT_EQ(level->dynamicRule.at(0).conditions.at(0).conditionValues, (std::vector<int>{1, 2}));
        EXPECT_EQ(level->initRules.Find(1)->weightCount, 3);
    }
    // A positive limit is kept as it is, and an empty dropElemLimit has to clear the list left by
    // the earlier passes.
    level->limitStep = 12;
    level->dropElemLimit = "";
    level->PretreatData();
    EXPECT_EQ(level->limitStep, 12);
    EXPECT_TRUE(level->dropLimitElems.empty());
}

// The two rates add up to 4000000000, which does not fit an int. Adding them as ints would
// overflow, so the sum has to be capped at 2147483647, the largest int.
TEST(LevelDataTest, RuleWeightsThatOverflowAnIntAreClamped) {
    game::RuleData rule;
    rule.rates.Set(1001, 2000000000);
    rule.rates.Set(1002, 2000000000);
    rule.SetData();
    EXPECT_EQ(rule.weightCount, 2147483647);
}

TEST(LevelDataTest, DeepCopiesShareNothingAndCarryDerivedLists) {
    auto level = game::LevelFile::Read(test::ReadFile(test::FixturesDir() / "levels" / "small.json"), "small");
    ASSERT_NE(level, nullptr);
    level->PretreatData();
    LevelData copy = level->DeepClone();
    // The records are compared through their written text, which covers the fields that the writer
    // puts out without naming them one by one.
    EXPECT_EQ(game::LevelFile::Write(copy), game::LevelFile::Write(*level));
    EXPECT_EQ(FlyGroups(copy), FlyGroups(*level));

    // The copy is changed at three depths: a rule in a map, an obstacle in a list inside a map,
    // and a list inside a guide step. Storage shared at one of these levels would show up in the
    // original.
    copy.dropRules.Find(101)->active = false;
    copy.obsInfos.Find(6)->at(0).layerNum = 9;
    copy.guideDatas[0].highlightIds.push_back(3);
    EXPECT_TRUE(level->dropRules.Find(101)->active);
    EXPECT_EQ(level->obsInfos.Find(6)->at(0).layerNum, 2);
    EXPECT_EQ(level->guideDatas[0].highlightIds.size(), 2u);

    copy.PretreatData();  // derived lists are rebuilt, not doubled
    EXPECT_EQ(copy.flyTargetData.size(), level->flyTargetData.size());
    EXPECT_EQ(copy.dropRules.Find(101)->itemRates.size(), 3u);

    game::ObstacleInfo obstacle(2151);
    obstacle.insideIds = {1001, 1002};
    game::ObstacleInfo obstacleCopy = obstacle.DeepClone();
    obstacleCopy.insideIds.push_back(7);
    EXPECT_EQ(obstacle.insideIds.size(), 2u);
    EXPECT_EQ(obstacleCopy.ID, 2151);

    // A rule copied on its own keeps its sum and item list without another call to SetData.
    const game::RuleData& rule = *level->dropRules.Find(101);
    game::RuleData ruleCopy = rule.DeepClone();
    EXPECT_EQ(ruleCopy.weightCount, rule.weightCount);
    EXPECT_EQ(ruleCopy.itemRates.size(), rule.itemRates.size());
}

TEST(LevelDataTest, DeepCopyOverlaysTheDefaultRewards) {
    // The copy is read into a fresh record, so a reward removed from the
    // original comes back with its default, as the file mapping says.
    LevelData level;
    // The original ends up with only key 1 at 5. The copy starts from the defaults 3 -> 10 and 1
    // -> 100 and has just key 1 overwritten, so it ends with 3 -> 10 and 1 -> 5 and is not equal
    // to its original.
    level.rewards.clear();
    level.rewards.Set(1, 5);
    LevelData copy = level.DeepClone();
    EXPECT_EQ(*copy.rewards.Find(1), 5);
    EXPECT_EQ(*copy.rewards.Find(3), 10);
}

}  // namespace

namespace {

TEST(LevelDataTest, PretreatmentRegistersTheRulesWithDynamicDifficulty) {
    // Builds a condition whose text parses to a single value. The element id matters for Element
    // conditions; the Step conditions below pass -1.
    auto condition = [](game::ConditionType type, int elemId) {
        game::DynamicCondition c;
        c.condType = type;
        c.elemId = elemId;
        c.values = "1";
        return c;
    };
    auto level = std::make_unique<LevelData>();
    // Indexing with an absent key creates the rule. Rule 1 gets two conditions and must be listed
    // under both types, while rule 102 below has a rate but no condition and must be listed
    // nowhere.
    level->initRules[1].conditions = {condition(game::ConditionType::Element, 2001),
                                      condition(game::ConditionType::Step, -1)};
    level->dropRules[101].conditions = {condition(game::ConditionType::Step, -1)};
    level->dropRules[102].rates.Set(1002, 5);
    game::RuleRegistry rules;
    level->PretreatData(&rules);
    level->PretreatData(&rules);  // repeats are ignored
    // These are addresses inside the level's own maps. The registry has to hold exactly these
    // pointers, since a registered copy would not see later changes to the rule.
    game::RuleData* init = level->initRules.Find(1);
    game::RuleData* drop = level->dropRules.Find(101);
    using game::ConditionType;
    // Starting rules are registered before drop rules, so init comes first. Each rule appears once
    // although PretreatData ran twice.
    EXPECT_EQ(rules.RulesOf(ConditionType::Step), (std::vector<game::RuleData*>{init, drop}));
    EXPECT_EQ(rules.RulesOf(ConditionType::Element), (std::vector<game::RuleData*>{init}));
    EXPECT_EQ(rules.RulesOfElement(2001), (std::vector<game::RuleData*>{init}));
    EXPECT_TRUE(rules.RulesOf(ConditionType::Round).empty());
    EXPECT_TRUE(rules.RulesOfElement(1001).empty());
    // Clear empties both indexes; the rules themselves still belong to the level.
    rules.Clear();
    EXPECT_TRUE(rules.ruleDataDic.empty() && rules.elemCondDic.empty());
}

}  // namespace
