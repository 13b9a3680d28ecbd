// Stand-ins, until the end-of-level share lands, for the level-controller
// operations the hint engine calls. Weak, so the owner's bodies replace them;
// this file goes once they are in.
#include "core/events/MessageCenter.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/play/LevelManager.h"

namespace game {

[[gnu::weak]] bool LevelManager::IsBoardStable(bool checkSquare) {
    if (!isBoardReady || blockTouch) return false;
    if (field)
        for (Square* sq : field->nonEmtpySquares)
            if (!sq->IsStable(checkSquare)) return false;
    return true;
}

[[gnu::weak]] void LevelManager::BoardStable() {
    roundStarted = false;
    MessageCenter::Dispatch("RoundOver");
    attackBlindBox = false;
}

[[gnu::weak]] bool LevelManager::IsGameOver() const { return limitStep <= 0; }

[[gnu::weak]] engine::Routine LevelManager::IShowBoonusTime() { co_return; }

}  // namespace game
