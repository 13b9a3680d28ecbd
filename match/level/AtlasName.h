#pragma once

#include <string>

namespace game {

/// Sprite atlases of the board and its pieces.
class AtlasName {
public:
    inline static const std::string Items = "Items";
    inline static const std::string StaticItems = "StaticItems";
    inline static const std::string MatchOthers = "MatchOthers";
    inline static const std::string BigItems = "BigItems";
    inline static const std::string ConnectItems = "ConnectItems";
    inline static const std::string MatchGuide = "MatchUI2";
};

}  // namespace game
