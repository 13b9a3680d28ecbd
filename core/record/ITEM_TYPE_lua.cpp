/*
 * Publishes the item ids to Lua as an enum table, so that scripts and C++ name the same items.
 */
#include "core/lua/CoreLua.h"
#include "core/record/ITEM_TYPE.h"
#include "engine/lua/Binding.h"

namespace game {

// Takes its values from the C++ enumerators and not from literal numbers, so renumbering an item
// in the header needs no edit here.
void RegisterITEM_TYPELua(engine::lua::LuaState& lua) {
    // The list is written out by hand: a new enumerator has no name in Lua until it gets a line
    // here. The strings are the script-side names and must survive a rename of the enumerator.
    lua.Enum<ITEM_TYPE>("ITEM_TYPE", {
                                         {"GCoin", ITEM_TYPE::GCoin},
                                         {"Diamond", ITEM_TYPE::Diamond},
                                         {"Coin", ITEM_TYPE::Coin},
                                         {"Life", ITEM_TYPE::Life},
                                         {"InfiniteLife", ITEM_TYPE::InfiniteLife},
                                         {"PropFly", ITEM_TYPE::PropFly},
                                         {"PropLine", ITEM_TYPE::PropLine},
                                         {"PropTNT", ITEM_TYPE::PropTNT},
                                         {"PropRainbow", ITEM_TYPE::PropRainbow},
                                         {"PropHammer", ITEM_TYPE::PropHammer},
                                         {"PropHorizontal", ITEM_TYPE::PropHorizontal},
                                         {"PropVertical", ITEM_TYPE::PropVertical},
                                         {"PropFlyInf", ITEM_TYPE::PropFlyInf},
                                         {"PropLineInf", ITEM_TYPE::PropLineInf},
                                         {"PropTNTInf", ITEM_TYPE::PropTNTInf},
                                         {"PropRainbowInf", ITEM_TYPE::PropRainbowInf},
                                     });
}

}  // namespace game
