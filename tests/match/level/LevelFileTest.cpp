/*
 * Checks how level JSON is read and written. Most cases take the small fixture level, change one
 * place in it and hand the text to LevelFile::Read, which gives a record, or null with a single
 * error line. The accepted cases show what may be unknown, absent or null, and the refused ones
 * show that the error names the field by its path. The last tests load the content's levels
 * through the resource system and check that written text reads back to the same text. Map keys
 * are compared in sequence, because the record's maps keep the file's order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "match/level/LevelFile.h"
#include "tests/support/TestSupport.h"

using game::LevelData;
using game::LevelFile;
using Json = nlohmann::ordered_json;

namespace {

// The file is read anew on each call, so one patched case cannot affect the next. The level has 3
// rows and 4 columns, so its cells are numbered 1 to 12.
std::string SmallLevel() {
    return test::ReadFile(test::FixturesDir() / "levels" / "small.json");
}

// The small level with one value replaced (or removed, when `value` is
// discarded) at a JSON pointer.
std::string Patched(const std::string& pointer, const Json& value) {
    // The ordered JSON type keeps keys in file order. The default type of the library would sort
    // them, and dumping the patched level would then change the order of every map in it.
    Json level = Json::parse(SmallLevel());
    Json::json_pointer at(pointer);
    if (value.is_discarded()) {
        // A value cannot erase itself, so its parent is looked up and told to drop the last part
        // of the pointer. That part is passed as a key, so kRemove works for members of an object
        // but not for array entries.
        level.at(at.parent_pointer()).erase(at.back());
    } else {
        // Indexing creates a missing key, which is how patches such as "/someNewKey" add something
        // new, while an existing value is replaced.
        level[at] = value;
    }
    return level.dump();
}

// Stands for removal. A discarded value has no JSON text of its own, so it cannot be confused with
// nullptr, which writes a real null and tests something else.
const Json kRemove = Json::value_t::discarded;

// Returns the keys in iteration order, so that a test can check a map's order and not only its
// contents.
template <class Map>
std::vector<int> Keys(const Map& map) {
    std::vector<int> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

TEST(LevelFileTest, ReadsEveryPartOfTheSmallLevel) {
    engine::LogCapture log;
    auto level = LevelFile::Read(SmallLevel(), "small");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    EXPECT_EQ(level->id, 90);
    EXPECT_EQ(level->limitStep, -1);  // raw: pretreatment is the controller's
    EXPECT_EQ(level->boardSize, game::VectorPos(3, 4));
    // A map sorted by key would give 1001 before 2001, so this fails if the reader loses the
    // file's order.
    EXPECT_EQ(Keys(level->target), (std::vector<int>{2001, 1001}));  // file order
    EXPECT_EQ(Keys(level->rewards), (std::vector<int>{3, 1}));
    // One entry per cell: 3 rows of 4 columns make 12.
    EXPECT_EQ(level->initElements.size(), 12u);
    EXPECT_EQ(Keys(level->initRules.Find(1)->rates), (std::vector<int>{1003, 1001, 1002}));
    EXPECT_EQ(Keys(level->dropGridWeight), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(*level->dropGridWeight.Find(2), (std::vector<int>{101, 7}));
    // Obstacles are grouped under the number of their cell. This one, in cell 9, is the portal
    // with exit 12 that several refused cases below redirect.
    const auto& obstacles = *level->obsInfos.Find(9);
    ASSERT_EQ(obstacles.size(), 1u);
    EXPECT_EQ(obstacles[0].ID, 2081);
    EXPECT_EQ(obstacles[0].exitCId, 12);
    EXPECT_EQ(obstacles[0].incCount, 3);  // default kept
    EXPECT_EQ(level->obsInfos.Find(6)->at(0).layerNum, 2);
    ASSERT_EQ(level->guideDatas.size(), 1u);
    EXPECT_EQ(level->guideDatas[0].scene, game::GuideScene::Game);
    EXPECT_EQ(level->guideDatas[0].guidePos, (std::vector<int>{10, 20}));  // replaced, not appended
    EXPECT_EQ(level->dynamicRule.at(0).failTimes, 2);
    EXPECT_EQ(level->dynamicRule.at(0).dropMatchTimes, -1);
}

// Files that load: what they change against the small level, and what the record must show.
TEST(LevelFileTest, LenientPartsOfTheFormat) {
    // A case passes when the text loads and its check accepts the record; log messages are not
    // counted here.
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const LevelData&)> check;
    };
    // Each patch starts from the valid small level, so only the changed part can cause a
    // difference. The largest board is 13 by 13 and needs 169 entries in initElements; a row count
    // of 14 is refused in the next test.
    const Case cases[] = {
        {"unknown keys are ignored", Patched("/someNewKey", {{"x", 1}}), [](const LevelData&) {}},
        {"unknown nested key", Patched("/obsInfos/6/0/colour", "red"),
         [](const LevelData& l) { EXPECT_EQ(l.obsInfos.Find(6)->at(0).layerNum, 2); }},
        {"absent limitStep keeps 0", Patched("/limitStep", kRemove),
         [](const LevelData& l) { EXPECT_EQ(l.limitStep, 0); }},
        {"absent seed and rewards keep the defaults", Patched("/randomSeed", kRemove),
         [](const LevelData& l) {
             EXPECT_EQ(l.randomSeed, -1);
             // The patch removes only the seed. These rewards are the record's own defaults.
             EXPECT_EQ(*l.rewards.Find(3), 10);
             EXPECT_EQ(*l.rewards.Find(1), 100);
         }},
        {"rewards overlay the defaults in place", Patched("/rewards", {{"1", 7}, {"3", 25}, {"9", 1}}),
         [](const LevelData& l) {
             // The patch lists the keys as 1, 3, 9. The defaults 3 and 1 keep their places and
             // only take new values, and the new key 9 goes to the end.
             EXPECT_EQ(Keys(l.rewards), (std::vector<int>{3, 1, 9}));
             EXPECT_EQ(*l.rewards.Find(3), 25);
             EXPECT_EQ(*l.rewards.Find(1), 7);
         }},
        {"null keeps the default", Patched("/randomSeed", nullptr),
         [](const LevelData& l) { EXPECT_EQ(l.randomSeed, -1); }},
        {"a later duplicate key wins, a duplicate map key keeps its place",
         R"({"id": 1, "id": 2, "boardSize": {"row": 1, "col": 2}, "initElements": [1001, 1002],
             "target": {"1001": 1, "1002": 2, "1001": 3}})",
         [](const LevelData& l) {
             // This text is written out by hand because a parsed JSON object holds each key only
             // once. Key 1001 takes its last value, 3, but stays in front of 1002, where it first
             // appeared.
             EXPECT_EQ(l.id, 2);
             EXPECT_EQ(Keys(l.target), (std::vector<int>{1001, 1002}));
             EXPECT_EQ(*l.target.Find(1001), 3);
         }},
        {"the largest board",
         R"({"boardSize": {"row": 13, "col": 13}, "initElements": )" + Json(std::vector<int>(169, 1001)).dump() + "}",
         [](const LevelData& l) { EXPECT_EQ(l.initElements.size(), 169u); }},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        auto level = LevelFile::Read(c.text, "case");
        // On failure the first logged message is printed, so the reason for the refusal is visible
        // next to the name of the case.
        ASSERT_NE(level, nullptr) << c.name << "\n" << (log.Entries().empty() ? "" : log.Entries()[0].message);
        c.check(*level);
    }
}

// Files that are refused: the one error line names the level and the field.
TEST(LevelFileTest, RefusesWhatDoesNotFitTheBoard) {
    // field is a fragment that must occur in the error line. It begins with the path and often
    // includes enough of the reason to tell apart two errors on the same field.
    struct Case {
        std::string text;
        std::string field;
    };
    // Cell numbers start at 1, so 1 to 12 names every cell of the small board. Used as emptyPos it
    // makes all of them holes.
    std::vector<int> allCells;
    for (int i = 1; i <= 12; ++i) allCells.push_back(i);
    // Several cases sit just past a limit: levelType accepts 1 to 6, so 0 and 7 fail, and cell 13
    // is one past the board. 3000000000 is a valid JSON integer but too large for an int. The
    // portal in cell 9 fails with exit 40, which is off the board, with 4, which is a hole, and
    // with 1, from which pieces fall back into it. Two rates of 2147483647 sum to 4294967294 and
    // are refused here, whereas RuleData::SetData clamps such a sum.
    const Case cases[] = {
        // not JSON, or not an object
        {"", "not valid JSON"},
        {"{\"id\": 1", "not valid JSON"},
        {"{\"id\": \"\xff\"}", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        // wrong types
        {Patched("/limitStep", "ten"), "limitStep: expected an integer"},
        {Patched("/limitStep", 2.5), "limitStep: expected an integer"},
        {Patched("/limitStep", 3000000000LL), "limitStep: integer out of range"},
        {Patched("/limitStep", -3000000000LL), "limitStep: integer out of range"},
        {Patched("/boardSize", {3, 4}), "boardSize: expected an object"},
        {Patched("/target/abc", 1), "target.abc: key is not a decimal integer"},
        {Patched("/target/ 7", 1), "target. 7: key is not a decimal integer"},
        {Patched("/emptyPos", "4"), "emptyPos: expected an array"},
        {Patched("/emptyPos/0", nullptr), "emptyPos[0]: null entry"},
        {Patched("/initRules/1/active", 1), "initRules.1.active: expected true or false"},
        {Patched("/flyTarget", 5), "flyTarget: expected a string"},
        {Patched("/obsInfos/6", {{"ID", 2001}}), "obsInfos.6: expected an array"},
        {Patched("/guideDatas/0", "step"), "guideDatas[0]: expected an object"},
        // hostile sizes
        {Patched("/boardSize/row", 0), "boardSize.row"},
        {Patched("/boardSize/row", 14), "boardSize.row"},
        {Patched("/boardSize/col", -3), "boardSize.col"},
        {Patched("/boardSize/col", 2147483647), "boardSize.col"},
        {Patched("/boardSize", kRemove), "boardSize.row"},
        {Patched("/initElements", kRemove), "initElements: missing"},
        {Patched("/initElements", {0, 0}), "initElements: holds 2 entries for 12 cells"},
        {Patched("/dynamicRule/0/conditions/0/dWeights", {1, 1, 1, 1, 1, 1, 1}),
         "dynamicRule[0].conditions[0].dWeights"},
        {Patched("/guideDatas/0/guidePos", {1}), "guideDatas[0].guidePos"},
        // indexes outside the grid, unknown ids, missing rules
        {Patched("/initElements/5", 7777), "initElements[5]: unknown element id 7777"},
        {Patched("/emptyPos/0", 13), "emptyPos[0]: cell index 13 is outside the board"},
        {Patched("/emptyPos", allCells), "emptyPos: leaves no cell"},
        {Patched("/initGridWeight/99", {1}), "initGridWeight.99"},
        {Patched("/dropGridWeight/0", {101}), "dropGridWeight.0"},
        {Patched("/obsInfos/13", Json::array()), "obsInfos.13"},
        {Patched("/obsInfos/6/0/ID", 2011), "obsInfos.6[0].ID: unknown element id 2011"},
        {Patched("/obsInfos/9/0/exitCId", 40), "obsInfos.9[0].exitCId"},
        {Patched("/obsInfos/9/0/exitCId", 4), "obsInfos.9[0].exitCId: portal exit 4 is a hole"},
        {Patched("/obsInfos/9/0/exitCId", 1), "obsInfos: portals make pieces fall in a loop"},
        {Patched("/target/1231", 3), "target.1231: unknown element id"},
        {Patched("/initRules/1/rates/1007", 1), "initRules.1.rates.1007: unknown element id"},
        {Patched("/dropRules/101/rates/6", 5), "dropRules.101.rates.6: colour rank 6"},
        {Patched("/dropRules/101/rates/-1", 5), "dropRules.101.rates.-1: colour rank -1"},
        {Patched("/dropRules/101", kRemove), "dropRules.101: missing"},
        // what dynamic difficulty needs: rank keys need a block, a block's conditions need weights
        {Patched("/dynamicRule", kRemove), "dropRules.101.rates.1: colour rank 1 needs the colour order"},
        {Patched("/dynamicRule", Json::array()), "dropRules.101.rates.1: colour rank 1 needs the colour order"},
        {Patched("/dynamicRule/0/conditions/0/dWeights", Json::array()),
         "dynamicRule[0].conditions[0].dWeights: missing"},
        {Patched("/dynamicRule/0/conditions/0/dWeights", kRemove), "dynamicRule[0].conditions[0].dWeights: missing"},
        // hostile shapes: deep nesting, texts over the cap, cells and rules with nothing to draw, wide sums
        {"{\"id\": 1, \"x\": " + std::string(300, '[') + std::string(300, ']') + ", \"limitStep\": 3}",
         "values nested deeper than 256 levels"},
        {std::string(LevelFile::kMaxFileBytes + 1, ' '), "more than the 4194304 allowed"},
        {Patched("/initGridWeight/3", kRemove), "initGridWeight.3: cell 3 has no fixed piece and no starting rule"},
        {Patched("/initGridWeight/3", {42}), "initGridWeight.3: cell 3 has no fixed piece"},
        {Patched("/initRules/1/rates", {{"1001", 0}, {"1002", 0}}), "initRules.1.rates: no rate above 0"},
        {Patched("/initRules/1/rates/1001", -5), "initRules.1.rates.1001: rate -5 is negative"},
        {Patched("/initRules/1/rates", {{"1001", 2147483647}, {"1002", 2147483647}}),
         "initRules.1.rates: rates sum to 4294967294, more than 2147483647"},
        // enumerations hold one of their values
        {Patched("/levelType", 0), "levelType: value 0 out of range"},
        {Patched("/levelType", 7), "levelType: value 7 out of range"},
        {Patched("/guideDatas/0/scene", 2), "guideDatas[0].scene: value out of range"},
        {Patched("/guideDatas/0/fingerEvent", -1), "guideDatas[0].fingerEvent: value out of range"},
        {Patched("/dropRules/101/conditions/0/condType", 6), "dropRules.101.conditions[0].condType: value 6"},
        {Patched("/dynamicRule/0/conditions/0/condType", -1), "dynamicRule[0].conditions[0].condType: value -1"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(LevelFile::Read(c.text, "77"), nullptr) << c.field;
        // Exactly one error is allowed, so reading has to stop at the first fault and not add
        // follow-up messages.
        ASSERT_EQ(log.Count(engine::LogType::Error), 1u) << c.field;
        const std::string line = log.Entries().back().message;
        EXPECT_NE(line.find("level 77 refused: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.field), std::string::npos) << "expected \"" << c.field << "\" in: " << line;
    }
}

TEST(LevelFileTest, ShippedLevelsLoadThroughTheResources) {
    engine::Resources::SetRoot((test::ContentDir() / "Resources").string());
    std::vector<std::string> names;
    // The names come from the folder and not from a fixed list, so a level added to the content is
    // checked without a change here. The extension is dropped because resources are loaded by bare
    // name.
    for (const auto& file : std::filesystem::directory_iterator(test::ContentDir() / "Resources" / "Level"))
        names.push_back(file.path().stem().string());
    // An empty folder would let the loop below pass without checking anything.
    ASSERT_GE(names.size(), 4u);
    // The capture spans all the levels, so the count of 0 at the end covers every file, including
    // errors logged for one that still loaded.
    engine::LogCapture log;
    for (const std::string& name : names) {
        auto* asset = engine::Resources::Load<engine::TextAsset>("Level/" + name);
        ASSERT_NE(asset, nullptr) << name;
        auto level = LevelFile::Read(asset->text(), name);
        ASSERT_NE(level, nullptr) << name;
        // A level's file name has to equal the id stored inside it.
        EXPECT_EQ(std::to_string(level->id), name);
        // The reader itself accepts a limit of -1, as the small level shows, but the content's
        // levels must state a real one.
        EXPECT_GT(level->limitStep, 0) << name;
        EXPECT_FALSE(level->target.empty()) << name;
        EXPECT_FALSE(level->dropGridWeight.empty()) << name;
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    // The assets are held by the resource system and used through plain pointers, so they are
    // released only after the last text has been read.
    engine::Resources::UnloadAll();
}

TEST(LevelFileTest, WrittenTextReadsBackTheSameRecord) {
    auto level = LevelFile::Read(SmallLevel(), "small");
    ASSERT_NE(level, nullptr);
    // Pretreatment comes before writing so that the derived fly groups are part of the text. The
    // record read back is not pretreated, so its matching group count can come only from the file.
    level->PretreatData();
    std::string text = LevelFile::Write(*level);
    auto again = LevelFile::Read(text, "again");
    ASSERT_NE(again, nullptr);
    // Comparing the two texts checks all written fields at once, including the order of map keys.
    EXPECT_EQ(LevelFile::Write(*again), text);
    EXPECT_EQ(again->flyTargetData.size(), level->flyTargetData.size());
}

}  // namespace
