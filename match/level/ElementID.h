#pragma once

namespace game {

/// One id space for everything that can stand on a board cell. Families are
/// spaced by 10; variants of one family take consecutive ids. Some values
/// carry two names.
enum class ElementID : int {
    NormalStart = 1001,
    Normal_1 = 1001,
    Normal_2 = 1002,
    Normal_3 = 1003,
    Normal_4 = 1004,
    Normal_5 = 1005,
    Normal_6 = 1006,
    NormalEnd = 1006,
    Normal_7 = 1007,

    BombStart = 1101,
    FlyBomb = 1101,
    HBomb = 1102,
    VBomb = 1103,
    RangeBomb = 1104,
    Rainbow = 1105,
    BombEnd = 1105,

    Diamond = 1201,
    Coin = 1202,
    Lipstick = 1211,
    Cookie = 1221,
    CatFoodStart = 1231,
    CatFood_1 = 1231,
    CatFood_2 = 1232,
    CatFood_3 = 1233,
    CatFood_4 = 1234,
    CatFood_5 = 1235,
    CatFood_6 = 1236,
    CatFood_7 = 1237,
    CatFoodEnd = 1237,
    Perfume = 1241,
    Vase = 1251,
    Watch = 1261,
    Cushion = 1271,
    Cushion_2 = 1272,
    Cushion_3 = 1273,
    Coconut = 1281,
    CoconutHalf = 1282,
    FaceMask = 1291,
    BlindBox = 1301,

    Frozen = 2001,
    Vine = 2011,
    Banister = 2021,
    Rope = 2031,
    Piano = 2041,
    Sand = 2051,
    Bathtub = 2061,
    CatWay = 2071,
    Portal = 2081,
    Incubator = 2091,
    Carpet = 2101,
    Letter_1 = 2111,
    Letter_2 = 2112,
    Letter_3 = 2113,
    Curtain = 2121,
    GiftBox = 2131,
    ShoeCabinet = 2141,
    NailPolish = 2151,
    Sculpture = 2161,
    WineCooler = 2171,
    Cotton = 2181,
    CupHolder = 2191,
    Rug = 2201,
    Shredder = 2211,
    Nail = 2221,
    FishTank = 2231,
    ToyCar = 2241,
    Fan = 2251,
    VinylPlayer = 2261,
    IceFace = 2271,
    BlindBoxMach = 2281,
};

/// The id as levels and pieces store it (`elementIntId`).
constexpr int IdOf(ElementID id) {
    return static_cast<int>(id);
}

/// Whether `id` is one of the six plain colours (Normal_1 to Normal_6).
constexpr bool IsColourId(int id) {
    return id >= IdOf(ElementID::NormalStart) && id <= IdOf(ElementID::NormalEnd);
}

}  // namespace game
