#pragma once

#include "core/config/GameConfig.h"

namespace game {

/// The remote switch under which freed cells are announced ("ObstacleCleared").
inline bool ForAnchor() {
    const GameConfig* config = GameConfig::Instance();
    return config && config->ForAnchor;
}

}  // namespace game
