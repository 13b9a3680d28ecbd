// The hint engine's state: reset and the engine's own touch block. Checks,
// hints and the reshuffle join in files of their own.
#include "match/play/AI.h"

#include "core/log/LogCtrl.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/play/LevelManager.h"

namespace game {

void AI::ResetAIState() {
    LogCtrl::Log("AI reset");
    exchanging = false;
    checking = false;
    isWaitingForCheck = false;
    StopAllCoroutines();
    LevelManager* lm = LevelManager::Ins();
    if (!isShowingTip || !lm || !lm->field) return;
    for (Square* sq : lm->field->nonEmtpySquares) {
        BoardItem* item = sq->Item();
        engine::GameObject* go = item ? item->gameObject() : nullptr;
        if (!go || !go->activeInHierarchy()) continue;
        if (auto* animator = go->GetComponent<engine::Animator>()) animator->Play("default", 0, 0.0f);
    }
    isShowingTip = false;
}

void AI::SetBlockTouchByAI(bool value) {
    if (LevelManager* lm = LevelManager::Ins()) lm->SetBlockTouch(value);
    blockTouchByAI = value;
}

}  // namespace game
