#pragma once

namespace game {

/// What a flying target icon carries, as stored (flag values).
enum class FlyItemType {
    /// A level-target icon flying to its target cell.
    Target = 1,
    /// A piece flying to the curtain waiting for it.
    Curtain = 2,
    /// A streak reward flying from its slot to a board piece.
    Streak = 4,
    /// A carried display object (a collected fish, ...).
    Other = 8,
};

}  // namespace game
