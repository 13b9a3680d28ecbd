// Stand-ins, until the targets share lands, for the counters the level flow
// and the destroys report to. Weak, so the owner's bodies replace them; this
// file goes once they are in.
#include <vector>

#include "match/play/LevelManager.h"

namespace game {

[[gnu::weak]] void LevelManager::AddDAilyActivityCleanNum(const std::vector<BoardItem*>&, BoardItem*) {}
[[gnu::weak]] void LevelManager::AddFlyBombNum(BoardItem*, bool) {}
[[gnu::weak]] void LevelManager::DoubleColorHour(BoardItem*, BoardItem*, bool) {}
[[gnu::weak]] void LevelManager::CheckCurtainLevel() {}

}  // namespace game
