#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "match/level/GridConfig.h"

using game::ElementID;
using game::GridConfig;

namespace {

class GridConfigTest : public ::testing::Test {
protected:
    void SetUp() override { GridConfig::Reset(); }
    void TearDown() override { GridConfig::Reset(); }
};

TEST_F(GridConfigTest, BuildsFiftyRecordsInTableOrderOnce) {
    GridConfig::Init();
    GridConfig::Init();
    ASSERT_EQ(GridConfig::gridKindList.size(), 50u);
    EXPECT_EQ(GridConfig::gridKindDic.size(), 50u);

    std::vector<int> order;
    for (const auto& element : GridConfig::gridKindList) order.push_back(element.ID);
    const std::vector<int> expected = {1001, 1002, 1003, 1004, 1005, 1006, 1201, 1202, 1241, 1251, 1211, 1261, 1271,
                                       1272, 1273, 1281, 1282, 1291, 1301, 1101, 1102, 1103, 1104, 1105, 2001, 2061,
                                       2041, 2081, 2101, 2111, 2112, 2113, 2121, 2131, 2141, 2151, 2161, 2171, 2181,
                                       2191, 2201, 2211, 2221, 2091, 2231, 2241, 2251, 2261, 2271, 2281};
    EXPECT_EQ(order, expected);
    for (const auto& element : GridConfig::gridKindList) EXPECT_EQ(GridConfig::gridKindDic.at(element.ID), &element);
}

TEST_F(GridConfigTest, RecordsCarryTheirRows) {
    GridConfig::Init();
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
    const Case cases[] = {
        {1003, "NORMAL", "item_3", 1, "Items", false, true, 10},
        {1101, "MARMALADE", "bomb_fly", -3, "Items", false, true, 10},
        {1105, "MULTICOLOR", "bomb_rainbow", -4, "Items", false, true, 10},
        {2091, "Bag", "target_Nail", 2, "StaticItems", false, true, 10},
        {2113, "Bikini", "bikini_target", 0, "BigItems", true, false, 5},
        {2121, "Curtain", "", 4, "ConnectItems", false, false, 10},
        {2181, "Cotton", "huaban", 1, "StaticItems", false, true, 5},
        {2211, "Shredder", "target_shredder", 3, "Items", true, true, 10},
    };
    for (const Case& c : cases) {
        const game::Element* e = GridConfig::GetElementById(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->prefabName, c.prefab) << c.id;
        EXPECT_EQ(e->icon, c.icon) << c.id;
        EXPECT_EQ(e->order, c.order) << c.id;
        EXPECT_EQ(e->atlasName, c.atlas) << c.id;
        EXPECT_EQ(e->isMutli, c.isMutli) << c.id;
        EXPECT_EQ(e->isEntity, c.isEntity) << c.id;
        EXPECT_EQ(e->worth, c.worth) << c.id;
        EXPECT_TRUE(e->name.empty());
    }
    EXPECT_EQ(GridConfig::GetElementById(ElementID::Letter_3), GridConfig::GetElementById(2113));
}

TEST_F(GridConfigTest, IdsWithoutRecordLogAndGiveNull) {
    GridConfig::Init();
    engine::LogCapture log;
    for (int id : {1007, 1221, 2011, 0}) {
        EXPECT_EQ(GridConfig::GetElementById(id), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "不存在id为" + std::to_string(id) + "的元素")) << id;
    }
}

TEST_F(GridConfigTest, BeforeInitEveryLookupIsNull) {
    engine::LogCapture log;
    EXPECT_EQ(GridConfig::GetElementById(1001), nullptr);
    EXPECT_EQ(GridConfig::GetElementById(ElementID::Frozen), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
}

}  // namespace
