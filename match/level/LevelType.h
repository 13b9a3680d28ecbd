#pragma once

namespace game {

/// Kind of a level; shared with the scripts as integers.
enum class LevelType : int {
    Normal = 1,
    Boonus = 2,
    Hard = 3,
    Nightmare = 4,
    Puzzle = 5,
    Activity = 6,
};

}  // namespace game
