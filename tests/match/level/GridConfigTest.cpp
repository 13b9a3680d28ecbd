/*
 * Checks the static element table that Init fills: the order of its records, their field values,
 * and what a lookup gives for an id it does not hold. gridKindList holds the records and
 * gridKindDic maps each id to a pointer at the same record, so the two must agree. The table is
 * shared by the whole process, so the fixture empties it around each test, and a test that wants
 * records calls Init itself. A failed lookup returns null and logs an error, which the last two
 * tests read through a log capture.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/Log.h"
#include "match/level/GridConfig.h"

using game::ElementID;
using game::GridConfig;

namespace {

class GridConfigTest : public ::testing::Test {
protected:
    // Without this a test could see records that something earlier in the process had loaded, and
    // the test of lookups before Init would find them.
    void SetUp() override { GridConfig::Reset(); }
    // Emptying the table again keeps the loaded records from reaching whatever runs next in the
    // process.
    void TearDown() override { GridConfig::Reset(); }
};

// Init is called twice on purpose: a second call that appended its rows again would leave 100
// records instead of 50.
TEST_F(GridConfigTest, BuildsFiftyRecordsInTableOrderOnce) {
    GridConfig::Init();
    GridConfig::Init();
    ASSERT_EQ(GridConfig::gridKindList.size(), 50u);
    EXPECT_EQ(GridConfig::gridKindDic.size(), 50u);

    std::vector<int> order;
    for (const auto& element : GridConfig::gridKindList) order.push_back(element.ID);
    // The order is the table's own and is not sorted by id: 1241 and 1251 come before 1211, and
    // 2061 before 2041. Code that sorts the list would fail here.
    const std::vector<int> expected = {1001, 1002, 1003, 1004, 1005, 1006, 1201, 1202, 1241, 1251, 1211, 1261, 1271,
                                       1272, 1273, 1281, 1282, 1291, 1301, 1101, 1102, 1103, 1104, 1105, 2001, 2061,
                                       2041, 2081, 2101, 2111, 2112, 2113, 2121, 2131, 2141, 2151, 2161, 2171, 2181,
                                       2191, 2201, 2211, 2221, 2091, 2231, 2241, 2251, 2261, 2271, 2281};
    EXPECT_EQ(order, expected);
    // This compares addresses, not contents. The dictionary has to point into the list itself, so
    // copied records, or a list that moved its elements after the pointers were taken, would fail.
    for (const auto& element : GridConfig::gridKindList) EXPECT_EQ(GridConfig::gridKindDic.at(element.ID), &element);
}

TEST_F(GridConfigTest, RecordsCarryTheirRows) {
    GridConfig::Init();
    // One expected row, found by its id. The rows below are sorted by id and not in table order,
    // since only GetElementById is used to reach the records.
    struct Case {
        int id;
        const char* prefab;
        const char* icon;
        int order;
        const char* atlas;
        bool isMutli;
        bool isEntity;
        int worth;
    };
    // Every record, as the element table lists it.
    const Case cases[] = {
        {1001, "NORMAL", "item_1", 1, "Items", false, true, 10},
        {1002, "NORMAL", "item_2", 1, "Items", false, true, 10},
        {1003, "NORMAL", "item_3", 1, "Items", false, true, 10},
        {1004, "NORMAL", "item_4", 1, "Items", false, true, 10},
        {1005, "NORMAL", "item_5", 1, "Items", false, true, 10},
        {1006, "NORMAL", "item_6", 1, "Items", false, true, 10},
        {1101, "MARMALADE", "bomb_fly", -3, "Items", false, true, 10},
        {1102, "HORIZONTAL_STRIPED", "bomb_hori", -1, "Items", false, true, 10},
        {1103, "VERTICAL_STRIPED", "bomb_vert", -1, "Items", false, true, 10},
        {1104, "PACKAGE", "bomb_range", -2, "Items", false, true, 10},
        {1105, "MULTICOLOR", "bomb_rainbow", -4, "Items", false, true, 10},
        {1201, "Diamond", "zuanshi", 2, "Items", false, true, 10},
        {1202, "Coin", "target_coin", 2, "Items", false, true, 10},
        {1211, "Lipstick", "lipstick", 2, "Items", false, true, 10},
        {1241, "Perfume", "target_perfume", 2, "Items", false, true, 10},
        {1251, "Vase", "brushTube", 2, "Items", false, true, 10},
        {1261, "Watch", "watch", 2, "Items", false, true, 10},
        {1271, "Cushion", "pot_3", 2, "Items", false, true, 10},
        {1272, "Cushion", "pot_3", 2, "Items", false, true, 10},
        {1273, "Cushion", "pot_3", 2, "Items", false, true, 10},
        {1281, "Coconut", "Coconut", 2, "Items", false, true, 10},
        {1282, "CoconutHalf", "CoconutHalf", 2, "Items", false, true, 10},
        {1291, "FaceMask", "msIcon", 2, "Items", false, true, 10},
        {1301, "BlindBox", "target_BlindBox", 2, "Items", false, true, 10},
        {2001, "Frozen", "jeans", 2, "StaticItems", false, true, 10},
        {2041, "Piano", "symbol", 2, "StaticItems", false, true, 10},
        {2061, "Bathtub", "lipstick", 2, "StaticItems", false, true, 10},
        {2081, "PortalEnterance", "symbol", 2, "StaticItems", false, true, 10},
        {2091, "Bag", "target_Nail", 2, "StaticItems", false, true, 10},
        {2101, "Carpet", "ice_1", 1, "ConnectItems", false, true, 10},
        {2111, "Letter_1", "food1", 0, "Items", true, false, 10},
        {2112, "Letter_2", "food2", 0, "Items", true, false, 10},
        {2113, "Bikini", "bikini_target", 0, "BigItems", true, false, 5},
        {2121, "Curtain", "", 4, "ConnectItems", false, false, 10},
        {2131, "GiftBox", "target_diamond", 2, "StaticItems", false, true, 10},
        {2141, "ShoeCabinet", "target_heels", 3, "BigItems", true, true, 10},
        {2151, "NailPolish", "target_nailPolish", 3, "BigItems", true, true, 10},
        {2161, "Sculpture", "target_sculpture", 3, "BigItems", true, true, 10},
        {2171, "WineCooler", "target_wine", 3, "BigItems", true, true, 10},
        {2181, "Cotton", "huaban", 1, "StaticItems", false, true, 5},
        {2191, "CupHolder", "target_coffee", 3, "ConnectItems", false, true, 10},
        {2201, "Rug", "target_rug", 1, "ConnectItems", false, true, 10},
        {2211, "Shredder", "target_shredder", 3, "Items", true, true, 10},
        {2221, "Nail", "target_Nail", 4, "ConnectItems", false, true, 10},
        {2231, "FishTank", "target_fish", 2, "StaticItems", false, true, 10},
        {2241, "ToyCar", "target_toyCar", 2, "StaticItems", false, true, 10},
        {2251, "Fan", "target_fan", 2, "Items", false, true, 10},
        {2261, "VinylPlayer", "target_vinyl", 2, "StaticItems", false, true, 10},
        {2271, "IceFace", "msIcon", 2, "StaticItems", false, true, 10},
        {2281, "BlindBoxMach", "target_blindMach", 2, "StaticItems", false, true, 10},
    };
    // With equal counts and no id listed twice, finding every row below also proves that no record
    // of the table was left unchecked.
    ASSERT_EQ(std::size(cases), GridConfig::gridKindList.size());
    for (const Case& c : cases) {
        const game::Element* e = GridConfig::GetElementById(c.id);
        // This has to stop the test, since the checks after it dereference the pointer. The id is
        // printed with each failure because the loop itself does not show which row it was on.
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->prefabName, c.prefab) << c.id;
        EXPECT_EQ(e->icon, c.icon) << c.id;
        EXPECT_EQ(e->order, c.order) << c.id;
        EXPECT_EQ(e->atlasName, c.atlas) << c.id;
        EXPECT_EQ(e->isMutli, c.isMutli) << c.id;
        EXPECT_EQ(e->isEntity, c.isEntity) << c.id;
        EXPECT_EQ(e->worth, c.worth) << c.id;
        // Init leaves the name of every record empty, so a record is told apart by its id or
        // prefab name and not by this field.
        EXPECT_TRUE(e->name.empty());
    }
    // Letter_3 has to lead to record 2113, although that record's prefab is "Bikini" and not a
    // third name after "Letter_1" and "Letter_2". The enum overload and the integer overload must
    // return the same pointer.
    EXPECT_EQ(GridConfig::GetElementById(ElementID::Letter_3), GridConfig::GetElementById(2113));
}

// The table has gaps between its ids, so a number close to valid ones can still be unknown: 1007
// comes right after the run 1001 to 1006.
TEST_F(GridConfigTest, IdsWithoutRecordLogAndGiveNull) {
    GridConfig::Init();
    engine::LogCapture log;
    // One capture spans the whole loop and its entries pile up, so the id inside the message is
    // what ties an error to its own lookup.
    for (int id : {1007, 1221, 2011, 0}) {
        EXPECT_EQ(GridConfig::GetElementById(id), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "不存在id为" + std::to_string(id) + "的元素")) << id;
    }
}

// Init is left out here, so even ids that the table normally holds are unknown. Both overloads are
// tried, and the exact count of 2 shows that each failed lookup logs one error and no more.
TEST_F(GridConfigTest, BeforeInitEveryLookupIsNull) {
    engine::LogCapture log;
    EXPECT_EQ(GridConfig::GetElementById(1001), nullptr);
    EXPECT_EQ(GridConfig::GetElementById(ElementID::Frozen), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
}

}  // namespace
