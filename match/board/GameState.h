#pragma once

namespace game {

/// The running level's state; the values are shared with the scripts.
enum class GameState : int {
    PrepareGame = 0,
    AddPreProp = 1,
    Tutorial = 2,
    Pause = 3,
    Playing = 4,
    PreFailed = 5,
    UseGameProp = 6,
    Failed = 7,
    PreWinAnimations = 8,
    Win = 9,
    GameOver = 10,
    ClearObs = 11,
    ClearComplete = 12,
};

}  // namespace game
