#pragma once

#include "core/config/GameConfig.h"
#include "match/board/GameState.h"
#include "match/pieces/PieceHost.h"

namespace game {

/// The remote switch under which freed cells are announced ("ObstacleCleared").
inline bool ForAnchor() {
    const GameConfig* config = GameConfig::Instance();
    return config && config->ForAnchor;
}

/// After a hold on the level end (the collecting count) went: the move
/// check, or once the level is over the win/lose check a frame later.
void CheckAfterCollecting(const char* info);

/// Holds the level end while an effect still has to act; `held` keeps it to one unit.
inline void HoldLevelEnd(bool& held) {
    if (held) return;
    held = true;
    PieceHost::Current().AddCollectingCount(1);
}

/// Lets a hold go and runs the check it may have held up. A level being set
/// up again has already dropped its count.
inline void ReleaseLevelEnd(bool& held, const char* info) {
    if (!held) return;
    held = false;
    PieceHost& host = PieceHost::Current();
    if (host.GameStatus() == GameState::PrepareGame) return;
    host.AddCollectingCount(-1);
    CheckAfterCollecting(info);
}

}  // namespace game
