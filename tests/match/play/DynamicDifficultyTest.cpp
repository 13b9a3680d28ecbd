#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/record/LocalDataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelFile.h"
#include "match/play/LevelManager.h"
#include "tests/core/record/RecordFixture.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/TestSupport.h"

namespace {

using game::ConditionType;
using game::LevelManager;
using Json = nlohmann::ordered_json;

Json ContentLevel(int id) {
    return Json::parse(test::ReadFile(test::ContentDir() / "Resources" / "Level" / (std::to_string(id) + ".json")));
}

Json Condition(int priority, ConditionType type, int relaType, const std::string& values, std::vector<int> weights) {
    return {{"priority", priority},
            {"condType", static_cast<int>(type)},
            {"relaType", relaType},
            {"values", values},
            {"dWeights", weights}};
}

/// The real player record and a level controller over a board whose colour
/// counts the test sets; levels are the shipped level texts, patched.
class DynamicDifficultyTest : public test::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        records = engine::GameObject::Create("LuaMain")->AddComponent<game::LocalDataManager>();
        lm = engine::GameObject::Create("Match")->AddComponent<LevelManager>();
        board = std::make_unique<test::TextBoard>(std::vector<std::string>{"abc", "def"});
        lm->field = board->field;
        lm->SetGameStatus(game::GameState::Playing);
    }
    void TearDown() override {
        board.reset();
        RecordTest::TearDown();
    }

    void SetFails(int fails) { records->UserInfo()->SetFailTimes(fails); }
    void SetCounts(const std::map<int, int>& counts) {
        for (const auto& [id, n] : counts) board->field->itemsCount[id] = n;
    }

    /// Reads and starts `level` as the load does: pretreatment and its
    /// registrations, the first rule check, then the difficulty set-up.
    void Start(const Json& level) {
        auto data = game::LevelFile::Read(level.dump(), "test");
        ASSERT_NE(data, nullptr);
        data->PretreatData();
        lm->levelData = std::shared_ptr<game::LevelData>(std::move(data));
        lm->limitStep = lm->levelData->limitStep;
        lm->levelTargets = &lm->levelData->target;
        lm->curUseSteps = 0;
        lm->RegisterDynamicRules();
        lm->CheckAllCondition();
        lm->InitDynamicData();
    }

    /// The difficulty calls of one move, in the order the move makes them.
    void Move() {
        lm->SetDropMatchTimes(0);
        lm->CheckCondition2(ConditionType::None);
        --lm->limitStep;
        ++lm->curUseSteps;
        lm->CheckCondition(ConditionType::Step);
        lm->CheckCondition(ConditionType::Round);
        lm->CheckCondition2(ConditionType::Step);
        lm->CheckCondition2(ConditionType::Round);
    }

    game::RuleData& Rule(int id) { return *lm->levelData->dropRules.Find(id); }

    /// Rule 101's entries as (colour the rank resolves to, weight).
    std::vector<std::pair<int, int>> Odds() {
        std::vector<std::pair<int, int>> odds;
        for (const game::GenRandomItem& e : Rule(101).itemRates)
            odds.emplace_back(e.elemId > 1000 ? e.elemId : lm->GetElemIdByIndex(e.elemId), e.weight);
        return odds;
    }

    game::LocalDataManager* records = nullptr;
    LevelManager* lm = nullptr;
    std::unique_ptr<test::TextBoard> board;
};

// Level 4 with blocks from 0, 2 (the shipped one) and 5 failures.
Json LevelWithThreeBlocks() {
    Json level = ContentLevel(4);
    Json shipped = level["dynamicRule"][0];
    Json easy = {{"failTimes", 0}, {"conditions", {Condition(1, ConditionType::None, 2, "", {5, 5, 5, 5, 40, 40})}}};
    Json hard = {{"failTimes", 5}, {"conditions", {Condition(1, ConditionType::None, 2, "", {60, 20, 10, 5, 3, 2})}}};
    level["dynamicRule"] = Json::array({easy, shipped, hard});
    return level;
}

TEST_F(DynamicDifficultyTest, FailCountChoosesTheBlockWhoseWeightsRankTheBoardColours) {
    // Counts rank the colours 1003, 1006, 1001, 1005, 1002, 1004.
    const std::vector<int> order{1003, 1006, 1001, 1005, 1002, 1004};
    struct Case {
        int fails;
        int block;
        std::vector<int> weights;
    };
    const Case cases[] = {
        {0, 0, {5, 5, 5, 5, 40, 40}},     {1, 0, {5, 5, 5, 5, 40, 40}},
        {2, 2, {25, 25, 20, 10, 10, 10}},  // 35 moves left: the None condition is current
        {4, 2, {25, 25, 20, 10, 10, 10}}, {5, 5, {60, 20, 10, 5, 3, 2}},
        {9, 5, {60, 20, 10, 5, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fails " + std::to_string(c.fails));
        SetFails(c.fails);
        SetCounts({{1001, 7}, {1002, 2}, {1003, 12}, {1004, 0}, {1005, 7}, {1006, 9}});
        Start(LevelWithThreeBlocks());
        EXPECT_EQ(lm->GetDynamicLevel(), c.block);
        EXPECT_TRUE(lm->dynamicOn);
        EXPECT_EQ(lm->curBaseElemCounts, order);
        std::vector<std::pair<int, int>> expected;
        for (std::size_t i = 0; i < c.weights.size(); ++i) expected.emplace_back(order[i], c.weights[i]);
        EXPECT_EQ(Odds(), expected);
        int sum = 0;
        for (int w : c.weights) sum += w;
        EXPECT_EQ(Rule(101).weightCount, sum);
    }
}

TEST_F(DynamicDifficultyTest, WithoutABlockRule101KeepsItsOwnRankedOdds) {
    SetFails(1);  // the shipped level 4 starts at 2 failures
    SetCounts({{1001, 1}, {1002, 2}, {1003, 3}, {1004, 4}, {1005, 5}, {1006, 6}});
    Start(ContentLevel(4));
    EXPECT_EQ(lm->GetDynamicLevel(), 0);
    EXPECT_FALSE(lm->dynamicOn);
    EXPECT_EQ(Odds(), (std::vector<std::pair<int, int>>{
                          {1006, 20}, {1005, 20}, {1004, 20}, {1003, 20}, {1002, 10}, {1001, 10}}));
    lm->SetDropMatchTimes(5);  // nothing to switch off
    EXPECT_EQ(Rule(101).itemRates.size(), 6u);
}

TEST_F(DynamicDifficultyTest, SpawnerDrawsFollowTheDynamicOddsInColourOrder) {
    SetFails(5);
    SetCounts({{1001, 0}, {1002, 9}, {1003, 1}, {1004, 3}, {1005, 2}, {1006, 4}});
    Start(LevelWithThreeBlocks());  // weights 60, 20, 10, 5, 3, 2
    game::Square* spawner = board->At(0, 0);
    spawner->SetRandomSeed(1234);
    std::vector<game::RuleData*> rules{&Rule(101)};
    std::map<int, int> drawn;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) ++drawn[spawner->GetRandomGenId(rules, false)];
    const std::map<int, double> share{{1002, 0.60}, {1006, 0.20}, {1004, 0.10},
                                      {1005, 0.05}, {1003, 0.03}, {1001, 0.02}};
    for (const auto& [colour, p] : share) EXPECT_NEAR(drawn[colour] / double(kDraws), p, 0.015) << colour;
    EXPECT_EQ(drawn.size(), 6u);
}

// The edge case of the difficulty rules: a Step condition met while the None
// weights are on takes over only at the next move's None check; cascades
// switch the weights off until then.
TEST_F(DynamicDifficultyTest, ConditionsTakeOverAtTheNextMoveAndCascadesSwitchWeightsOff) {
    Json level = ContentLevel(4);
    level["limitStep"] = 6;
    level["dynamicRule"] = Json::array({{{"failTimes", 1},
                                         {"dropMatchTimes", 2},
                                         {"conditions",
                                          {Condition(2, ConditionType::None, 2, "", {1, 1, 1, 1, 1, 1}),
                                           Condition(1, ConditionType::Step, 2, "5", {9, 9, 9, 9, 9, 9})}}}});
    SetFails(1);
    Start(level);
    const game::DynamicCondition* step = &lm->curDynamicCtrl->conditions[1];
    const game::DynamicCondition* none = &lm->curDynamicCtrl->conditions[0];
    EXPECT_EQ(lm->curMetCond, none);

    Move();  // 5 left
    EXPECT_EQ(lm->curMetCond, none);
    Move();  // 4 left: the Step condition is met, the None weights stay
    EXPECT_TRUE(step->isMet);
    EXPECT_EQ(lm->curMetCond, none);
    EXPECT_EQ(Rule(101).weightCount, 6);
    Move();  // the None check finds the Step condition first
    EXPECT_EQ(lm->curMetCond, step);
    EXPECT_EQ(Rule(101).weightCount, 54);

    lm->SetDropMatchTimes(1);
    EXPECT_TRUE(lm->dynamicOn);
    lm->SetDropMatchTimes(2);  // second cascade match: rule 101's own entries
    EXPECT_FALSE(lm->dynamicOn);
    EXPECT_EQ(Rule(101).weightCount, 100);
    EXPECT_EQ(Rule(101).itemRates.front().weight, 20);
    Move();
    EXPECT_TRUE(lm->dynamicOn);
    EXPECT_EQ(lm->curMetCond, step);
    EXPECT_EQ(Rule(101).weightCount, 54);
}

TEST_F(DynamicDifficultyTest, RulesSwitchByTheirConditionsAndReArmTheirDrawLimit) {
    // Level 3's rule 102: one diamond drop per period once more than 3 moves are used.
    Start(ContentLevel(3));
    game::RuleData& diamond = Rule(102);
    EXPECT_FALSE(diamond.active);
    lm->curUseSteps = 4;
    lm->CheckCondition(ConditionType::Round);
    EXPECT_TRUE(diamond.active);
    EXPECT_EQ(diamond.curLeftCount, 1);

    // A draw uses the period up; the next check switches it on again.
    game::Square* spawner = board->At(0, 0);
    spawner->SetRandomSeed(7);
    std::vector<game::RuleData*> rules{&diamond};
    EXPECT_EQ(spawner->GetRandomGenId(rules, false), 1201);
    EXPECT_FALSE(diamond.active);
    lm->CheckCondition(ConditionType::Round);
    EXPECT_TRUE(diamond.active);

    // An active rule keeps its count.
    diamond.limitNumPRound = 3;
    diamond.curLeftCount = 2;
    lm->CheckCondition(ConditionType::Round);
    EXPECT_EQ(diamond.curLeftCount, 2);
    diamond.active = false;
    lm->CheckCondition(ConditionType::Round);
    EXPECT_EQ(diamond.curLeftCount, 3);

    lm->curUseSteps = 2;
    lm->CheckCondition(ConditionType::Round);
    EXPECT_FALSE(diamond.active);
}

TEST_F(DynamicDifficultyTest, AllOrAnyConditionAndElementCounts) {
    struct Case {
        int isAnd;
        int count1003;
        bool active;
    };
    // Conditions: moves used > 3 (unmet at 0), board count of 1003 = 4.
    const Case cases[] = {{0, 4, true}, {1, 4, false}, {0, 5, false}, {1, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("isAnd " + std::to_string(c.isAnd) + " count " + std::to_string(c.count1003));
        Json level = ContentLevel(3);
        Json& rule = level["dropRules"]["102"];
        rule["isAnd"] = c.isAnd;
        rule["conditions"].push_back({{"condType", 4}, {"relaType", 1}, {"values", "4"}, {"elemId", 1003}});
        SetCounts({{1003, c.count1003 - 1}});
        Start(level);
        board->field->AddCount(1003, 1);  // the board re-checks the rules that watch 1003
        EXPECT_EQ(Rule(102).active, c.active);
    }
}

TEST_F(DynamicDifficultyTest, CheckValueComparesTheMeasure) {
    struct Case {
        int relaType;
        std::vector<int> values;
        int target;
        bool met;
    };
    const Case cases[] = {{0, {5}, 6, true},     {0, {5}, 5, false}, {1, {3, 7}, 7, true},
                          {1, {3, 7}, 5, false}, {2, {5}, 4, true},  {2, {5}, 5, false},
                          {0, {}, 6, false},     {3, {5}, 6, false}, {-1, {5}, 6, false}};
    for (const Case& c : cases) EXPECT_EQ(LevelManager::CheckValue(c.relaType, c.values, c.target), c.met);
}

TEST_F(DynamicDifficultyTest, ColourOrderFollowsBoardCountsAndPutsCurtainColoursFirst) {
    SetFails(2);
    SetCounts({{1001, 5}, {1002, 9}, {1003, 5}, {1004, 0}, {1005, 9}, {1006, 1}});
    Start(ContentLevel(4));
    EXPECT_EQ(lm->curBaseElemCounts, (std::vector<int>{1002, 1005, 1001, 1003, 1006, 1004}));
    board->field->initComplete = true;
    board->field->AddCount(1001, 1);
    EXPECT_EQ(lm->curBaseElemCounts, (std::vector<int>{1002, 1005, 1001, 1003, 1006, 1004}));
    board->field->AddCount(1003, 5);
    EXPECT_EQ(lm->curBaseElemCounts, (std::vector<int>{1003, 1002, 1005, 1001, 1006, 1004}));
    board->field->AddCount(1003, -10);
    EXPECT_EQ(lm->curBaseElemCounts, (std::vector<int>{1002, 1005, 1001, 1006, 1003, 1004}));

    lm->curBaseElemCounts = {1003, 1001, 1005, 1002, 1006, 1004};
    lm->obsCurtains[1005];
    lm->SetSpecialElem();
    lm->SetSpecialElem();
    EXPECT_EQ(lm->specialElems, (std::vector<int>{1005}));
    std::vector<int> resolved;
    for (int i = 0; i < 6; ++i) resolved.push_back(lm->GetElemIdByIndex(i));
    EXPECT_EQ(resolved, (std::vector<int>{1005, 1003, 1001, 1002, 1006, 1004}));
}

// The block, its conditions and the rules are held into the level data: a
// cleared or replaced level must not leave them in use.
TEST_F(DynamicDifficultyTest, ClearedLevelLeavesNothingDangling) {
    SetFails(3);
    Start(ContentLevel(4));
    EXPECT_EQ(lm->GetDynamicLevel(), 2);
    lm->levelData.reset();
    lm->levelTargets = nullptr;
    EXPECT_EQ(lm->GetDynamicLevel(), 0);
    lm->SetDropMatchTimes(9);
    lm->CheckCondition2(ConditionType::None);
    lm->CheckCondition(ConditionType::Round);
    lm->CheckElemCondition(1201);
    board->field->AddCount(1001, 1);

    // The next level's first fill runs before its set-up: a rank has no colour yet.
    auto next = game::LevelFile::Read(ContentLevel(4).dump(), "4");
    ASSERT_NE(next, nullptr);
    next->PretreatData();
    lm->levelData = std::shared_ptr<game::LevelData>(std::move(next));
    lm->RegisterDynamicRules();
    board->field->appearItems = {1001, 1002, 1003, 1004};
    engine::LogCapture fallbackLog;
    game::Square* spawner = board->At(1, 0);
    spawner->SetRandomSeed(3);
    std::vector<game::RuleData*> rules{&Rule(101)};
    for (int i = 0; i < 3; ++i) {
        const int id = spawner->GetRandomGenId(rules, false);
        EXPECT_TRUE(id >= 1001 && id <= 1004) << id;  // a board colour instead
    }
    EXPECT_EQ(fallbackLog.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(fallbackLog.Contains("colour rank"));
    EXPECT_EQ(lm->GetDynamicLevel(), 0);
    lm->InitDynamicData();
    EXPECT_EQ(lm->GetDynamicLevel(), 2);
}

}  // namespace
