#pragma once

#include <string>

namespace game {

/// The goods of a payment answer.
struct ItemInfo {
    int id = -1;
    int count = 0;
    float price = 0.0f;
    std::string desc;
    std::string name;
    std::string extra;

    ItemInfo() = default;
    explicit ItemInfo(int goodsId) : id(goodsId) {}
};

}  // namespace game
