/*
 * Runs short Lua scripts against the level record, the element table and the curve helpers, so
 * most checks are Lua asserts and C++ sees only whether the script succeeded. Each test gets a
 * fresh Lua state from the fixture, with the player API registered in SetUp before a script runs.
 * Scripts that must succeed go mainly through Run, while tests of bad writes call DoString
 * themselves and look for the error in a captured log.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/lua/LuaState.h"
#include "match/level/GridConfig.h"
#include "tests/app/PlayerFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

// The board folder's scripting API as the host registers it.
class BoardLuaTest : public test::EngineTest {
protected:
    engine::lua::LuaState lua;
    void SetUp() override {
        EngineTest::SetUp();
        test::RegisterPlayerApi(lua);
    }
    // A failing Lua assert raises an error, which makes DoString return false and fails the
    // expectation here. The test then goes on, so a later Run in the same test still executes.
    void Run(const char* script) {
        engine::LogCapture log;
        EXPECT_TRUE(lua.DoString(script));
    }
};

// Whole tables are assigned to members and read back converted. flyTarget is plain text until
// PretreatData parses it, so flyTargetData[1][1] can be indexed only after that call. Lua counts
// from 1 here, so it names the first entry of the first group: "[12,1001]" gives cellId 12 and
// elemId 1001.
TEST_F(BoardLuaTest, LevelRecordMembersReadAndWriteAsTables) {
    Run(R"(
        local level = LevelData.New()
        assert(level.rewards[3] == 10 and level.rewards[1] == 100)
        assert(level.levelType == LevelType.Normal and LevelType.Activity == 6)
        level.levelType = LevelType.Hard
        level.boardSize = { row = 3, col = 4 }
        level.target = { [1001] = 5, [2001] = 2 }
        level.dropRules = { [101] = { weight = 10, rates = { [1] = 5, [1003] = 2 },
                                      conditions = { { condType = 0, values = "3" } } } }
        level.flyTarget = "[12,1001]"
        level.rewards = {}
        level:PretreatData()
        assert(level.boardSize.row == 3 and level.boardSize.col == 4)
        assert(level.target[1001] == 5 and level.target[2001] == 2)
        assert(#level.rewards == 0)
        local rule = level.dropRules[101]
        assert(rule.weight == 10 and rule.rates[1] == 5 and rule.rates[1003] == 2)
        assert(level.flyTargetData[1][1].cellId == 12 and level.flyTargetData[1][1].elemId == 1001)
        -- A map keyed 1..n stays a map when edited in place.
        local rules = level.dropRules
        rules[101].rates = { [1] = 7, [2] = 3 }
        level.dropRules = rules
        assert(level.dropRules[101].rates[2] == 3)
        local copy = level:DeepClone()
        assert(copy.levelType == LevelType.Hard and copy.target[1001] == 5)
    )");
}

// An assignment such as level.rewards[3] = 25 first fetches level.rewards and then writes into
// what it got, so it reaches the record only if the getter hands out a view and not a copied
// table. The length of a map view is its number of entries: rewards starts with keys 3 and 1,
// gains 7 and loses 1, which leaves 2.
TEST_F(BoardLuaTest, NestedMembersAreViewsOfTheRecordItself) {
    Run(R"(
        local level = LevelData.New()
        level.rewards[3] = 25
        level.rewards[7] = 1
        level.rewards[1] = nil
        assert(level.rewards[3] == 25 and level.rewards[7] == 1 and level.rewards[1] == nil)
        assert(#level.rewards == 2)
        level.dropRules = { [101] = { weight = 10, rates = { [1] = 5, [1004] = 1 } } }
        local rule = level.dropRules[101]
        rule.weight = 4
        rule.rates[1003] = 2
        assert(level.dropRules[101].weight == 4 and level.dropRules[101].rates[1003] == 2)
        -- A list grows at its end and gives back its last entry.
        level.flyTargetData = { { { cellId = 12, elemId = 1001 } } }
        local fly = level.flyTargetData[1]
        fly[#fly + 1] = { cellId = 14, elemId = 1002 }
        assert(#level.flyTargetData[1] == 2 and level.flyTargetData[1][2].cellId == 14)
        fly[2] = nil
        assert(#level.flyTargetData[1] == 1)
        -- One record's member written from another's view.
        local other = LevelData.New()
        other.dropRules = level.dropRules
        assert(other.dropRules[101].rates[1003] == 2)
        -- A view keeps its record alive.
        local kept = LevelData.New().rewards
        collectgarbage()
        kept[3] = 8
        assert(kept[3] == 8)
        -- A copy of a record is its own.
        local copy = level:DeepClone()
        copy.rewards[3] = 1
        assert(level.rewards[3] == 25)
    )");
}

// The list in flyTargetData[1] has two entries, so index 5 would leave a gap (an append would be
// index 3), and clearing index 1 would take an entry from the front while another follows it.
TEST_F(BoardLuaTest, AWriteANestedMemberCannotTakeIsAnErrorAndChangesNothing) {
    const char* cases[] = {
        "level.dropRules[101].weight = 'heavy'",
        "level.dropRules[101].rates = function() end",
        "level.flyTargetData[1][5] = { cellId = 1, elemId = 1001 }",
        "level.flyTargetData[1][1] = nil level.flyTargetData[1][1] = nil",
        "level.rewards[{}] = 1",
    };
    // level and before are globals on purpose: a local would end with this chunk, and the cases
    // and the check after them are separate DoString calls. before becomes "10 2 2": the weight,
    // the length of the list and the number of rewards.
    ASSERT_TRUE(lua.DoString(R"(
        level = LevelData.New()
        level.dropRules = { [101] = { weight = 10, rates = { [1] = 5, [1004] = 1 } } }
        level.flyTargetData = { { { cellId = 12, elemId = 1001 }, { cellId = 13, elemId = 1002 } } }
        before = level.dropRules[101].weight .. " " .. #level.flyTargetData[1] .. " " .. #level.rewards
    )"));
    // The cases share one record, so a refused write that still changed something would also make
    // the cases after it fail.
    for (const char* script : cases) {
        SCOPED_TRACE(script);
        engine::LogCapture log;
        EXPECT_FALSE(lua.DoString(script));
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "LevelData"));
        // The same summary is built again and compared with before; it is also the assert's
        // message, so a failure shows the changed values.
        EXPECT_TRUE(lua.DoString(R"(
            local now = level.dropRules[101].weight .. " " .. #level.flyTargetData[1] .. " " .. #level.rewards
            assert(now == before, now)
        )"));
    }
}

// Here a whole table is refused while it is being converted. The third one contains itself and has
// no finite form, so the conversion has to end in an error instead of descending forever.
TEST_F(BoardLuaTest, BadTablesAreScriptErrors) {
    const char* cases[] = {
        "LevelData.New().target = { [1001] = function() end }",
        "LevelData.New().boardSize = { row = 'three' }",
        "local t = {} t.self = t LevelData.New().obsInfos = { [1] = t }",
    };
    for (const char* script : cases) {
        SCOPED_TRACE(script);
        engine::LogCapture log;
        EXPECT_FALSE(lua.DoString(script));
        // The error may be worded by the member's setter or by the table conversion, so either
        // word is accepted.
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "LevelData") || log.Contains(engine::LogType::Error, "JSON"));
    }
}

TEST_F(BoardLuaTest, ElementTableAndCurveHelpers) {
    // GridConfig is static and outlives the test, so records left by earlier tests are dropped
    // here and this test's own records are dropped at the end.
    game::GridConfig::Reset();
    // A step count of 2 gives 3 points, since both ends are included, while a list of parameters
    // gives one point per entry. At 0.5 the quadratic curve weighs its points 0.25, 0.5 and 0.25,
    // so x = 0.5 * 1 + 0.25 * 2 = 1 and y = 0.5 * 1 = 0.5. ConcatArray joins two pairs into 3
    // entries because the shared point c is kept once.
    Run(R"(
        GridConfig.Init()
        local e = GridConfig.GetElementById(1001)
        assert(e.ID == 1001 and GridConfig.iconPath == "Modules/Match/Altas/")
        local made = Element.New()
        made.worth = 3
        assert(made.worth == 3 and made.isEntity)
        local s, c, t = { x = 0, y = 0, z = 0 }, { x = 1, y = 1, z = 0 }, { x = 2, y = 0, z = 0 }
        assert(#Utils.GetBezierPath(s, c, t, 2) == 3)
        assert(#Utils.GetBezierPath(s, c, t, { 0, 0.5 }) == 2)
        assert(#Utils.GetBezierPath(s, t, { 0, 0.25, 1 }) == 3)
        local mid = Utils.GetPointInBezier(s, c, t, 0.5)
        assert(mid.x == 1 and mid.y == 0.5)
        assert(Utils.GetPointInBezier(s, t, 1).x == 2)
        assert(#Utils.ConcatArray({ s, c }, { c, t }) == 3)
        local none = Utils.World2UIPos(s, nil, nil, nil)
        assert(none.x == 0 and none.y == 0 and none.z == 0)
    )");
    game::GridConfig::Reset();
}

}  // namespace
