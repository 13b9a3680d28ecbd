#pragma once

namespace game {

/// The item ids of the player's bag, shared with the board and the scripts.
/// There is no id 6; the bag accepts any id above 0.
enum class ITEM_TYPE {
    GCoin = 1,
    Diamond = 2,
    Coin = 3,
    Life = 4,
    InfiniteLife = 5,
    PropFly = 7,
    PropLine = 8,
    PropTNT = 9,
    PropRainbow = 10,
    PropHammer = 11,      // glove
    PropHorizontal = 12,  // hairdryer
    PropVertical = 13,    // shaver
    PropFlyInf = 14,
    PropLineInf = 15,
    PropTNTInf = 16,
    PropRainbowInf = 17,
};

}  // namespace game
