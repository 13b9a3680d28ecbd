// The hint engine's check cycle: a request waits for a stable board, lets the
// level controller close the round and act on its state, then searches the
// moves and shows one as a hint or schedules a reshuffle.
#include <string>
#include <unordered_set>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/Item.h"
#include "match/play/AI.h"
#include "match/play/GuideManager.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// A delayed check waits 0.1 s and then 0.2 s. Only the first part sets isWaitingForCheck, so
// during the second a new request can stop this one and start over.
constexpr float kFirstWait = 0.1f;
constexpr float kSecondWait = 0.2f;
constexpr float kTipDelay = 2.8f;
constexpr float kTipOn = 2.76f;
constexpr float kTipOff = 3.0f;
constexpr float kExchangeDelay = 0.3f;
constexpr int kTipOrder = 5;

// A piece counts as busy when CanFallDown() is false; a cell without a piece does not.
bool AnyItemBusy(const FieldBoard& field) {
    for (Square* sq : field.nonEmtpySquares)
        if (BoardItem* item = sq->Item(); item && !item->CanFallDown()) return true;
    return false;
}

}  // namespace

void AI::PlayTip(BoardItem* item, int x, int y) {
    if (auto* piece = dynamic_cast<Item*>(item)) piece->PlayTipAnim(static_cast<float>(x), static_cast<float>(y));
}

// Requests made during the first wait or a reshuffle are dropped, so StopAllCoroutines here can
// only end a search, a later wait or a running hint. It never leaves isWaitingForCheck stuck at
// true.
void AI::CheckPossibleCombines(bool delayCheck) {
    if (isWaitingForCheck || exchanging) return;
    LogCtrl::Log("AI Check");
    StopAllCoroutines();
    checking = false;
    // The touch block goes first, because the stability test in AI_Pending.cpp reports false while
    // touch is blocked.
    if (blockTouchByAI) SetBlockTouchByAI(false);
    LevelManager* lm = LevelManager::Ins();
    if (delayCheck || (lm && lm->IsBoardStable(true))) StartCoroutine(ICheckCombine(delayCheck));
}

engine::Routine AI::ICheckCombine(bool delayCheck) {
    if (delayCheck) {
        isWaitingForCheck = true;
        co_await engine::WaitForSeconds{kFirstWait};
        isWaitingForCheck = false;
        co_await engine::WaitForSeconds{kSecondWait};
        LevelManager* lm = LevelManager::Ins();
        if (!lm || !lm->IsBoardStable(true)) co_return;
    }
    LevelManager* lm = LevelManager::Ins();
    if (!lm) co_return;
    if (lm->isBoardReady) GuideManager::Ins().StartGuide(GuideManager::Callback(nullptr), nullptr);
    LogCtrl::Log("棋盘已稳定");
    // BoardStable closes the round before the status is read, so the switch acts on the state
    // after that. Only Playing goes on to the search.
    lm->BoardStable();
    switch (lm->GameStatus()) {
        case GameState::ClearComplete:
            lm->StartBoonusTimeRoutine();
            co_return;
        case GameState::Win:
            MessageCenter::Dispatch("ShowGameResult", true);
            lm->ClearField(false);
            co_return;
        case GameState::Failed:
            MessageCenter::Dispatch("ShowGameResult", false);
            co_return;
        case GameState::Playing:
            break;
        default:
            co_return;
    }
    if (lm->IsGameOver()) {
        lm->CheckWinLose("AI");
        co_return;
    }
    checking = true;
    bool blockCheck = false;
    if (IsExistCombineable(blockCheck)) {
        // With blockCheck set, a match is already being resolved. With both lists empty, the only
        // move is a special piece, for which there is no hint.
        if (blockCheck || (bombTip.empty() && threeTip.empty())) co_return;
        co_await engine::WaitForSeconds{kTipDelay};
        lm = LevelManager::Ins();
        if (lm && lm->IsBoardStable(true)) StartCoroutine(IShowTip());
        co_return;
    }
    if (!onlyExistRainbow) SetBlockTouchByAI(true);
    // The flag is raised before the 0.3 s wait so that CheckPossibleCombines ignores requests
    // until the reshuffle has finished or given up.
    if (exchanging) co_return;
    exchanging = true;
    co_await engine::WaitForSeconds{kExchangeDelay};
    ExchangePos();
}

engine::Routine AI::IShowTip() {
    tipIndex = -1;
    for (;;) {
        LevelManager* lm = LevelManager::Ins();
        if (!checking || !lm || !lm->field || AnyItemBusy(*lm->field)) co_return;
        // The list is chosen anew each round: moves for open targets first, then specials, then
        // plain threes. With three tips the index runs 0, 1, 2, 0.
        const std::vector<CombineTip>& tips = !targetTip.empty() ? targetTip : !bombTip.empty() ? bombTip : threeTip;
        if (tips.empty()) co_return;
        ++tipIndex;
        const CombineTip& tip = tips[static_cast<std::size_t>(tipIndex) % tips.size()];
        isShowingTip = true;
        BoardItem* moved = tip.switchSquare ? tip.switchSquare->Item() : nullptr;
        // The tip's pieces as the search saw them: only those still on a cell are
        // touched (a piece destroyed since counts as gone).
        std::unordered_set<const BoardItem*> onBoard;
        for (Square* sq : lm->field->nonEmtpySquares)
            if (sq->Item()) onBoard.insert(sq->Item());
        // The set is asked before the pointer is used, so a piece that has left the board is not
        // dereferenced. The piece on the centre cell stays still, since the moved piece is going
        // there.
        if (tip.items)
            for (BoardItem* item : *tip.items)
                if (onBoard.count(item) && item->square != tip.center) PlayTip(item, 0, 0);
        // Rows grow downward while the animation's y points up, hence the swapped row difference:
        // from row 5 to centre row 4 gives y = 1.
        if (moved && tip.center) {
            moved->SetSortingOrder(kTipOrder);
            PlayTip(moved, tip.center->col - tip.switchSquare->col, tip.switchSquare->row - tip.center->row);
        }
        lastTipMoved_ = moved;
        co_await engine::WaitForSeconds{kTipOn};
        isShowingTip = false;
        if (BoardItem* item = lastTipMoved_.Get()) item->ResetOrder();
        co_await engine::WaitForSeconds{kTipOff};
    }
}

}  // namespace game
