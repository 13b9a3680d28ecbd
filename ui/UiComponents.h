#pragma once

namespace game {

/// Registers the UI framework's component types that scenes and templates
/// name (the player's start-up calls it once).
void RegisterUiComponents();

}  // namespace game
