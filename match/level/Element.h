#pragma once

#include <string>

namespace game {

/// The static record of one placeable element. The element table owns every
/// instance for the whole run; pieces only point to theirs.
struct Element {
    int ID = 0;
    /// Object-pool key of the element's template.
    std::string prefabName;
    /// Sprite name of the target icon in the atlas "MatchTarget".
    std::string icon;
    std::string name;
    bool isMutli = false;
    bool isEntity = true;
    /// Swap precedence of specials; drawing and stacking rank of obstacles.
    int order = 2;
    std::string atlasName = "Items";
    /// Value as a fly-bomb target.
    int worth = 10;
};

}  // namespace game
