#pragma once

namespace game {

/// Registers the board's component types under the names templates and
/// scenes give them ("Match.Item", "Match.Square", ...).
void RegisterMatchComponents();

}  // namespace game
