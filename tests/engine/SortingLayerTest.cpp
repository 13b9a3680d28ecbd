/*
 * Pins the table of sorting layers, looked up by name and by id, and the range of orders a sprite
 * mask covers within a layer. Both depend on the spelling and numbering of the names.
 */
#include <gtest/gtest.h>

#include "engine/SortingLayer.h"
#include "engine/SpriteMask.h"

namespace {

TEST(SortingLayerTest, NamesIdsAndOtherSpellings) {
    struct Case {
        const char* name;
        int id;
        const char* canonical;
    };
    const Case cases[] = {
        {"Default", 0, "Default"},
        {"Rug", 1, "Rug"},
        {"Obstacle", 2, "Obstacle"},
        {"Item mask", 3, "Item mask"},
        {"Item Mask", 3, "Item mask"},
        {"FlyItem", 4, "FlyItem"},
        {"UI", 5, "UI"},
        {"Board", 6, "Board"},
        {"Particle", 0, "Particle"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::SortingLayer::NameToID(c.name), c.id) << c.name;
        EXPECT_EQ(engine::SortingLayer::Canonical(c.name), c.canonical) << c.name;
    }
    EXPECT_EQ(engine::SortingLayer::IDToName(3), "Item mask");
    EXPECT_EQ(engine::SortingLayer::IDToName(7), "");
    // An unknown name gets id 0, the same as Default, and keeps its spelling, so only IsValid
    // tells the two apart.
    EXPECT_FALSE(engine::SortingLayer::IsValid("Particle"));
}

TEST(SortingLayerTest, MaskRangeCoversOrdersBetweenBackAndFront) {
    engine::SpriteMask mask;
    mask.isCustomRangeActive = true;
    mask.frontSortingLayerName = mask.backSortingLayerName = "Item mask";
    mask.backSortingOrder = -20;  // a spawner in row 2
    mask.frontSortingOrder = -10;
    EXPECT_TRUE(mask.Covers("Item mask", -15));  // 5 − row × 10
    EXPECT_TRUE(mask.Covers("Item mask", -10));
    // The range leaves out its back end and includes its front end: -20 < order <= -10.
    EXPECT_FALSE(mask.Covers("Item mask", -20));
    EXPECT_FALSE(mask.Covers("Default", -15));
}

}  // namespace
