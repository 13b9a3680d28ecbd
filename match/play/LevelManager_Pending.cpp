// Stand-ins, until the shares that own them land, for level-controller
// operations the props call. Weak, so the owners' bodies
// replace them; this file goes once they are in.
#include "match/play/LevelManager.h"

namespace game {

[[gnu::weak]] void LevelManager::AddCleanNum(BoardItem*, bool, BoardItem*) {}
[[gnu::weak]] void LevelManager::CheckWinLose(const std::string&) {}

}  // namespace game
