#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "match/level/IntMap.h"

namespace game {

/// One item of a spot-the-difference picture.
struct FindItemInfo {
    /// Becomes the item object's name.
    int id = 0;
    /// The item object is active exactly when this is set.
    bool isHide = false;
    /// Sprite name in the level's atlas.
    std::string name;
    /// Anchored position inside its picture.
    float x = 0.0f;
    float y = 0.0f;

    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("id", r.id);
        v("isHide", r.isHide);
        v("name", r.name);
        v("x", r.x);
        v("y", r.y);
    }
};

/// A spot-the-difference level: its background and the items of both
/// pictures; right item k pairs with left item k.
struct FindLevelData {
    int id = 0;
    std::string bg;
    IntMap<FindItemInfo> leftInfoDic;
    IntMap<FindItemInfo> rightInfoDic;

    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("id", r.id);
        v("bg", r.bg);
        v("leftInfoDic", r.leftInfoDic);
        v("rightInfoDic", r.rightInfoDic);
    }

    /// The level in `text` (a JSON record), or null with one error line naming
    /// `source` and the field when it is not a level: not JSON, a wrong type,
    /// a map key that is not an integer (the level files' strict reading).
    static std::shared_ptr<FindLevelData> Read(std::string_view text, std::string_view source);
};

}  // namespace game
