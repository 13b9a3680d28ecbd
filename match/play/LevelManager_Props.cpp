// The board props: the glove breaks one cell, the hairdryer sweeps a row from
// its leftmost real cell, the shaver a column from its lowest one. Touch is
// blocked by the tap and given back when the prop ends. Cells swept by the
// hairdryer or shaver are held (`playingEffects`) so that nothing falls into
// them before the sweep is over; `ClearPropSquare` lets them refill.
#include <algorithm>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "core/util/CSExtention.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/CameraManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/Utils.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// Each prop places a pooled effect over the board and leaves the breaking of cells to later: a
// delayed call for the glove, a coroutine for a row or column. Swept cells are collected in
// `destroySquareByProp`, and `ClearPropSquare` has to run before `ResetGameStateAfterProp` reopens
// the board and checks for the level end. Since the level, a cell or the effect may vanish during
// a wait, callbacks hold `Ref`s and test them again.
constexpr float kGloveHitDelay = 0.25f;
constexpr float kEffectLifetime = 2.0f;
constexpr float kShaverHideDelay = 0.5f;
constexpr int kGloveInstanceId = -1;

// One id per row or column use, so that a cell is hit once by it.
int DrawInstanceId() {
    return engine::Random::Range(-10000, 10000);
}

void Deactivate(const engine::Ref<engine::GameObject>& fx) {
    // The effect belongs to the pool, so it is switched off and not destroyed. An empty `Ref` is
    // accepted, which covers a prop whose effect was never found.
    if (engine::GameObject* go = fx.Get()) go->SetActive(false);
}

// The last real cell passed walking from `start` by `next` to the board edge, else `start`.
template <class Step>
Square* FirstRealCell(Square* start, Step next) {
    // Gaps do not stop the walk. Going left from column 4 with column 3 `isSqNone` and columns 2
    // and 0 real, the result is column 0.
    Square* found = nullptr;
    for (Square* sq = start; sq; sq = next(sq))
        if (!sq->isSqNone) found = sq;
    return found ? found : start;
}

// The prop's pooled effect under the fly root, at the interface point over `boardPoint`.
engine::GameObject* PropEffect(LevelManager& lm, const char* tag, glm::vec3 boardPoint) {
    engine::GameObject* fx = ObjectPooler::Ins()->GetPooledObject(tag, true, false);
    if (!fx) {
        LogCtrl::EngineError(std::string("LevelManager: no prop effect ") + tag + " in the pools");
        return nullptr;
    }
    fx->transform()->SetParent(lm.flyItemRoot.Get() ? lm.flyItemRoot->transform() : nullptr, true);
    // The reset has to come before the position is set, or it would wipe it.
    CSExtention::ResetValue(fx->transform());
    fx->transform()->SetPosition(
        Utils::World2UIPos(boardPoint, lm.gameCamera.Get(), lm.uiCamera.Get(), lm.uiCanvas.Get()));
    return fx;
}

}  // namespace

void LevelManager::PlayGloveEffect(Square* clickSq) {
    if (!clickSq) {
        LogCtrl::EngineError("LevelManager.PlayGloveEffect: no cell");
        // The early exit must give touch back as well, or the board would stay blocked after a tap
        // that did nothing.
        SetBlockTouch(false);
        return;
    }
    const engine::Ref<engine::GameObject> fx(
        PropEffect(*this, PoolObjName::PropQuantaoEffect, clickSq->transform()->position()));
    const engine::Ref<LevelManager> self(this);
    const engine::Ref<Square> cell(clickSq);
    DelayCall(kGloveHitDelay, [self, cell] {
        LevelManager* lm = self.Get();
        Square* sq = cell.Get();
        if (!lm) return;
        // The item is reported while the cell still holds it; `DestroyItem` below may remove it.
        if (sq && sq->Item()) lm->AddCleanNum(sq->Item(), false, nullptr);
        lm->AddCleanNum(nullptr, true, nullptr);
        CameraManager::Ins()->PlayPropShake();
        LuaFramework::SoundManager::PlaySound(SoundKey::glove);
        // A cell that vanished during the delay is skipped, but the reset after it still runs, so
        // touch comes back either way.
        if (sq) sq->DestroyItem(kGloveInstanceId, lm->field && lm->field->existRugTarget);
        lm->ResetGameStateAfterProp();
    });
    DelayCall(kEffectLifetime, [fx] { Deactivate(fx); });
}

void LevelManager::PlayHairdryerEffect(Square* clickSq) {
    if (!clickSq || !field) {
        LogCtrl::EngineError("LevelManager.PlayHairdryerEffect: no cell");
        SetBlockTouch(false);
        return;
    }
    Square* first = FirstRealCell(clickSq, [](Square* sq) { return sq->GetNeighborLeft(false); });
    // The x comes from the field's first column, not from the row's first real cell, so the effect
    // enters at the same place for every row: with `firstCol` 0 that is -1.25.
    const glm::vec3 at{static_cast<float>(field->firstCol) - 1.25f, first->transform()->position().y - 0.5f, 0.0f};
    const engine::Ref<engine::GameObject> fx(PropEffect(*this, PoolObjName::PropChuifengjiEffect, at));
    CameraManager::Ins()->SetPostProcessing(true);
    StartCoroutine(IDestroyHorizontal(first));
    const engine::Ref<LevelManager> self(this);
    // This timer and the sweep run independently. It has to outlast the sweep: nine columns
    // starting at 0 are hit last after the attack delay plus eight intervals, and a cell hit after
    // the clearing would stay held.
    DelayCall(hairdryerHideTime, [self] {
        LevelManager* lm = self.Get();
        if (!lm) return;
        lm->ClearPropSquare();
        lm->ResetGameStateAfterProp();
        CameraManager::Ins()->SetPostProcessing(false);
    });
    DelayCall(kEffectLifetime, [fx] { Deactivate(fx); });
}

engine::Routine LevelManager::IDestroyHorizontal(Square* firstSq) {
    destroySquareByProp.clear();
    if (!firstSq) co_return;
    // Row and column are copied before the first wait, so the cell itself is not touched
    // afterwards, when it may be gone.
    const int row = firstSq->row;
    const int startCol = firstSq->col;
    co_await engine::WaitForSeconds{hairdryerAttackDelay};
    LuaFramework::SoundManager::PlaySound(SoundKey::hairdryer);
    const int insId = DrawInstanceId();
    // The field is tested on every pass, since the level can be cleared during a wait.
    for (int col = startCol; field && col < field->maxCol; ++col) {
        if (Square* sq = GetSquare(col, row); sq && !sq->isSqNone) {
            if (sq->IsItemTop()) {
                BoardItem* piece = sq->Item();
                AddCleanNum(piece, false, nullptr);
                AddCleanNum(nullptr, true, piece);
            }
            sq->DestroyItem(insId, field->existRugTarget);
            // Raised by one instead of set to one, because another effect may be holding the cell
            // at the same time.
            sq->SetPlayingEffects(sq->PlayingEffects() + 1);
            destroySquareByProp.push_back(sq);
        }
        // Gaps wait too, so the sweep keeps an even pace across the row.
        co_await engine::WaitForSeconds{hairdryerAttackIntervel};
    }
}

void LevelManager::PlayShaverEffect(Square* clickSq) {
    if (!clickSq || !field) {
        LogCtrl::EngineError("LevelManager.PlayShaverEffect: no cell");
        SetBlockTouch(false);
        return;
    }
    Square* first = FirstRealCell(clickSq, [](Square* sq) { return sq->GetNeighborBottom(false); });
    LogCtrl::EngineLog(first->gameObject()->name + " clicked");
    engine::GameObject* fx =
        PropEffect(*this, PoolObjName::PropLifaqiEffect, first->transform()->position() + glm::vec3(0.0f, -2.5f, 0.0f));
    const engine::Ref<LevelManager> self(this);
    const engine::Ref<engine::GameObject> fxRef(fx);
    // One ending serves both the finished sweep and the missing effect, so held cells and touch
    // are released in both cases.
    auto done = [self, fxRef] {
        LevelManager* lm = self.Get();
        if (!lm) return;
        lm->ClearPropSquare();
        lm->ResetGameStateAfterProp();
        lm->AddCleanNum(nullptr, true, nullptr);
        lm->DelayCall(kShaverHideDelay, [fxRef] { Deactivate(fxRef); });
    };
    if (!fx) {
        // Without its object the sweep has nothing to follow: end it at once.
        done();
        return;
    }
    StartCoroutine(IDestroyVertical(first, fx->transform(), done));
}

engine::Routine LevelManager::IDestroyVertical(Square* firstSq, engine::Transform* shaver, Callback callback) {
    if (!firstSq || !shaver) co_return;
    const engine::Ref<engine::Transform> mover(shaver);
    const int col = firstSq->col;
    int row = firstSq->row;
    LuaFramework::SoundManager::PlaySound(SoundKey::haircutter);
    const int insId = DrawInstanceId();
    // `startValue` shifts the first hit: at 0 the first cell is struck after one unit of travel,
    // with a lower value later.
    float travel = startValue;
    bool ended = false;
    while (true) {
        engine::Transform* t = mover.Get();
        if (!t || !t->gameObject()->activeInHierarchy()) co_return;
        const float step = engine::Time::deltaTime() * shaverMoveSpeed;
        travel += step;
        t->SetPosition(t->position() + glm::vec3(0.0f, step, 0.0f));
        // One cell is hit per unit travelled, at most one a frame. The surplus is kept: at 1.3 a
        // cell is hit and 0.3 carries over. The row number falls as the shaver rises, and gaps use
        // up their unit without a hit.
        if (travel >= 1.0f && !ended) {
            Square* sq = field ? field->GetSquare(col, row) : nullptr;
            if (!sq) {
                // Past the last cell the callback runs once, guarded by `ended`. The loop goes on,
                // so the effect keeps rising until the callback's delayed hide deactivates it.
                ended = true;
                if (callback) callback();
            } else {
                if (!sq->isSqNone) {
                    if (sq->IsItemTop()) AddCleanNum(sq->Item(), false, nullptr);
                    sq->DestroyItem(insId, field->existRugTarget);
                    sq->SetPlayingEffects(sq->PlayingEffects() + 1);
                    destroySquareByProp.push_back(sq);
                }
                travel -= 1.0f;
                --row;
            }
        }
        co_await engine::NextFrame{};
    }
}

void LevelManager::ClearPropSquare() {
    // A level cleared meanwhile took its cells with it.
    auto onBoard = [this](Square* sq) {
        // The pointers are only compared here and not followed, so one whose cell is already
        // destroyed can still be tested.
        return field &&
               std::find(field->squaresArray.begin(), field->squaresArray.end(), sq) != field->squaresArray.end();
    };
    // The list is emptied before the loop, so cells added by anything the checks below set off
    // would not disturb it.
    const std::vector<Square*> held = std::move(destroySquareByProp);
    destroySquareByProp.clear();
    for (Square* sq : held) {
        if (!onBoard(sq)) continue;
        // Takes back exactly the one added by the sweep: a count raised from 1 to 2 returns to 1,
        // and the other effect still holds the cell. The refill check must follow, since it would
        // otherwise meet a cell still held.
        sq->SetPlayingEffects(sq->PlayingEffects() - 1);
        sq->CheckItemIsNull(false);
    }
}

void LevelManager::ResetGameStateAfterProp() {
    AI::Ins()->ResetAIState();
    SetBlockTouch(false);
    // Checked last, so that the lines above cannot undo what the level end decides about touch or
    // hints.
    CheckWinLose("prop");
}

}  // namespace game
