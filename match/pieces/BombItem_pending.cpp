// Stand-ins, until the share that owns them lands, for the stability and
// level-end operations that the hint check (reached from the specials, the
// beams and the target icons) calls. Weak, so the owner's bodies replace
// them; this file goes once they are in.
#include "match/play/LevelManager.h"

namespace game {

[[gnu::weak]] bool LevelManager::IsBoardStable(bool) {
    return false;
}
[[gnu::weak]] void LevelManager::BoardStable() {}
[[gnu::weak]] engine::Routine LevelManager::IShowBoonusTime() {
    co_return;
}
[[gnu::weak]] bool LevelManager::IsGameOver() const {
    return false;
}

}  // namespace game
