#pragma once

namespace game {

/// Installs the sound manager's repeat block for levels: while a level
/// controller exists, a short sound played again within its
/// `sameSoundInterval` is dropped. Called once by the player's start-up.
void InstallLevelSoundInterval();

}  // namespace game
