/*
 * Builds the table of placeable elements and answers lookups by id. Init fills a list, first with
 * the colours and then from a constant row table, and afterwards indexes the elements' addresses
 * in a map that the lookups use. Init must run before any lookup, or the lookup logs an error and
 * returns null. The returned pointers refer into the list, so they hold only until Reset empties
 * it; Init can then build the table again.
 */
#include "match/level/GridConfig.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "match/level/AtlasName.h"

namespace game {

namespace {

// Constant source for one element; Init copies it field by field into the list.
struct Row {
    ElementID id;
    // Not unique: the three cushion ids share one template, so an element must be told apart by
    // its id.
    const char* prefabName;
    const char* icon;
    // Specials use negative ranks, from -4 for Rainbow through -3 for FlyBomb and -2 for RangeBomb
    // to -1 for both line bombs; the other rows use 0 to 4.
    int order;
    // A reference, so setting up the rows copies no string; the text is read only when Init runs.
    const std::string& atlasName;
    bool isMutli;
    // False only for the three letters and the curtain.
    bool isEntity;
    // 10 in all rows except Letter_3 and Cotton, which have 5.
    int worth;
};

using E = ElementID;

// Everything after the six colours, in the order the table is built.
const Row kRows[] = {
    {E::Diamond, "Diamond", "zuanshi", 2, AtlasName::Items, false, true, 10},
    {E::Coin, "Coin", "target_coin", 2, AtlasName::Items, false, true, 10},
    {E::Perfume, "Perfume", "target_perfume", 2, AtlasName::Items, false, true, 10},
    {E::Vase, "Vase", "brushTube", 2, AtlasName::Items, false, true, 10},
    {E::Lipstick, "Lipstick", "lipstick", 2, AtlasName::Items, false, true, 10},
    {E::Watch, "Watch", "watch", 2, AtlasName::Items, false, true, 10},
    {E::Cushion, "Cushion", "pot_3", 2, AtlasName::Items, false, true, 10},
    {E::Cushion_2, "Cushion", "pot_3", 2, AtlasName::Items, false, true, 10},
    {E::Cushion_3, "Cushion", "pot_3", 2, AtlasName::Items, false, true, 10},
    {E::Coconut, "Coconut", "Coconut", 2, AtlasName::Items, false, true, 10},
    {E::CoconutHalf, "CoconutHalf", "CoconutHalf", 2, AtlasName::Items, false, true, 10},
    {E::FaceMask, "FaceMask", "msIcon", 2, AtlasName::Items, false, true, 10},
    {E::BlindBox, "BlindBox", "target_BlindBox", 2, AtlasName::Items, false, true, 10},
    {E::FlyBomb, "MARMALADE", "bomb_fly", -3, AtlasName::Items, false, true, 10},
    {E::HBomb, "HORIZONTAL_STRIPED", "bomb_hori", -1, AtlasName::Items, false, true, 10},
    {E::VBomb, "VERTICAL_STRIPED", "bomb_vert", -1, AtlasName::Items, false, true, 10},
    {E::RangeBomb, "PACKAGE", "bomb_range", -2, AtlasName::Items, false, true, 10},
    {E::Rainbow, "MULTICOLOR", "bomb_rainbow", -4, AtlasName::Items, false, true, 10},
    {E::Frozen, "Frozen", "jeans", 2, AtlasName::StaticItems, false, true, 10},
    {E::Bathtub, "Bathtub", "lipstick", 2, AtlasName::StaticItems, false, true, 10},
    {E::Piano, "Piano", "symbol", 2, AtlasName::StaticItems, false, true, 10},
    {E::Portal, "PortalEnterance", "symbol", 2, AtlasName::StaticItems, false, true, 10},
    {E::Carpet, "Carpet", "ice_1", 1, AtlasName::ConnectItems, false, true, 10},
    {E::Letter_1, "Letter_1", "food1", 0, AtlasName::Items, true, false, 10},
    {E::Letter_2, "Letter_2", "food2", 0, AtlasName::Items, true, false, 10},
    {E::Letter_3, "Bikini", "bikini_target", 0, AtlasName::BigItems, true, false, 5},
    {E::Curtain, "Curtain", "", 4, AtlasName::ConnectItems, false, false, 10},
    {E::GiftBox, "GiftBox", "target_diamond", 2, AtlasName::StaticItems, false, true, 10},
    {E::ShoeCabinet, "ShoeCabinet", "target_heels", 3, AtlasName::BigItems, true, true, 10},
    {E::NailPolish, "NailPolish", "target_nailPolish", 3, AtlasName::BigItems, true, true, 10},
    {E::Sculpture, "Sculpture", "target_sculpture", 3, AtlasName::BigItems, true, true, 10},
    {E::WineCooler, "WineCooler", "target_wine", 3, AtlasName::BigItems, true, true, 10},
    {E::Cotton, "Cotton", "huaban", 1, AtlasName::StaticItems, false, true, 5},
    {E::CupHolder, "CupHolder", "target_coffee", 3, AtlasName::ConnectItems, false, true, 10},
    {E::Rug, "Rug", "target_rug", 1, AtlasName::ConnectItems, false, true, 10},
    {E::Shredder, "Shredder", "target_shredder", 3, AtlasName::Items, true, true, 10},
    {E::Nail, "Nail", "target_Nail", 4, AtlasName::ConnectItems, false, true, 10},
    {E::Incubator, "Bag", "target_Nail", 2, AtlasName::StaticItems, false, true, 10},
    {E::FishTank, "FishTank", "target_fish", 2, AtlasName::StaticItems, false, true, 10},
    {E::ToyCar, "ToyCar", "target_toyCar", 2, AtlasName::StaticItems, false, true, 10},
    {E::Fan, "Fan", "target_fan", 2, AtlasName::Items, false, true, 10},
    {E::VinylPlayer, "VinylPlayer", "target_vinyl", 2, AtlasName::StaticItems, false, true, 10},
    {E::IceFace, "IceFace", "msIcon", 2, AtlasName::StaticItems, false, true, 10},
    {E::BlindBoxMach, "BlindBoxMach", "target_blindMach", 2, AtlasName::StaticItems, false, true, 10},
};

}  // namespace

// Does nothing when the list is already filled, so a repeated call neither duplicates elements nor
// disturbs pointers already handed out.
void GridConfig::Init() {
    if (!gridKindList.empty()) return;
    // The colours differ only in id and icon, so a loop makes them. Atlas, worth and both flags
    // keep the defaults of Element.
    for (int id = static_cast<int>(E::Normal_1); id <= static_cast<int>(E::Normal_6); ++id) {
        Element& colour = gridKindList.emplace_back();
        colour.ID = id;
        colour.order = 1;
        colour.prefabName = "NORMAL";
        // The remainder is the colour's number: 1001 gives "item_1" and 1006 gives "item_6".
        colour.icon = "item_" + std::to_string(id % 1000);
    }
    for (const Row& row : kRows) {
        Element& element = gridKindList.emplace_back();
        element.ID = static_cast<int>(row.id);
        element.prefabName = row.prefabName;
        element.icon = row.icon;
        element.order = row.order;
        element.atlasName = row.atlasName;
        element.isMutli = row.isMutli;
        element.isEntity = row.isEntity;
        element.worth = row.worth;
    }
    // Indexed only once the list is complete, so no later insertion can move an element the map
    // points to. If two rows shared an id, the later one would win the lookup.
    for (Element& element : gridKindList) gridKindDic[element.ID] = &element;
}

// An unknown id is logged and gives null, so callers must check the result. The lookup uses find,
// which adds no entry on a miss.
Element* GridConfig::GetElementById(int id) {
    auto it = gridKindDic.find(id);
    if (it != gridKindDic.end()) return it->second;
    LogCtrl::LogError("不存在id为{0}的元素", id);
    return nullptr;
}

Element* GridConfig::GetElementById(ElementID eId) {
    return GetElementById(static_cast<int>(eId));
}

// Both containers go together: the map's pointers would dangle without the list, and an empty list
// is what lets Init run again. Element pointers kept elsewhere must be dropped before this call.
void GridConfig::Reset() {
    gridKindDic.clear();
    gridKindList.clear();
}

}  // namespace game
