// The end of every move and of the level: when the board counts as stable,
// the win/lose decision, the fail and win sequences (win animation, the
// obstacles left, bonus time), the settlement and the level's reward flights.
// Routines and delayed calls reach cells and pieces by handle: the board may
// be cleared while they wait.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/lua/LuaManager.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "core/sound/BgSoundKey.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "core/util/CSExtention.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/BoardObstacle.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/BombItem.h"
#include "match/pieces/IFindTarget.h"
#include "match/pieces/Item.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/anims/CoinCollectAnim.h"
#include "match/pieces/effects/BoonusTrailing.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"
#include "match/play/TargetIcons_private.h"

namespace game {

namespace {

// Move counts above this are treated as unlimited; 500 itself is still an ordinary count.
constexpr int kNoMoveLimit = 500;
constexpr float kCoinsPerMove = 2.3f;
constexpr float kFlyWatchDelay = 1.0f;
constexpr float kSquareCheckDelay = 0.2f;
constexpr float kObstacleHitInterval = 0.4f;
constexpr const char* kWinAnimPath = "Modules/Match/Prefabs/UI/UIWinAnim";

// The names must stay in the order of the GameState values, since the state is used as an index. A
// value outside the table, negative ones included, gives "?".
const char* StateName(GameState state) {
    static const char* const names[] = {
        "PrepareGame", "AddPreProp",       "Tutorial", "Pause",    "Playing",  "PreFailed",    "UseGameProp",
        "Failed",      "PreWinAnimations", "Win",      "GameOver", "ClearObs", "ClearComplete"};
    const auto i = static_cast<std::size_t>(state);
    return i < std::size(names) ? names[i] : "?";
}

glm::vec3 PositionOf(const engine::Component* c) {
    return c && c->transform() ? c->transform()->position() : glm::vec3(0.0f);
}

std::string NameOf(const engine::Component* c) {
    const engine::GameObject* go = c ? c->gameObject() : nullptr;
    return go ? go->name : "";
}

bool IsBoonusLevel(const LevelData* level) {
    return level && level->levelType == LevelType::Boonus;
}

// Counts are what is left to collect, so zero and below are met. A missing or empty map is met
// too, which makes a level without targets complete at its first stable check.
bool AllTargetsMet(const IntMap<int>* targets) {
    if (!targets) return true;
    for (const auto& [id, left] : *targets)
        if (left > 0) return false;
    return true;
}

// Moves that count for bonus time and the settlement: none beyond the limit.
int UsableMoves(int limitStep) {
    // 500 moves give 500, 501 give 0; otherwise an unlimited level would throw and pay hundreds of
    // moves.
    return limitStep > kNoMoveLimit ? 0 : limitStep;
}

// A cell holding an obstacle that the clearing after a win must remove.
bool HoldsClearableObstacle(const Square* sq) {
    // Obstacles marked `cantDestroy` don't count, because the clearing loop would wait for them in
    // vain.
    for (const BoardObstacle* obs : sq->obstacles)
        if (!obs->cantDestroy) return true;
    return false;
}

// Raw cell pointers may not be held across a wait; handles read as null once their cell is gone.
std::vector<engine::Ref<Square>> Handles(const std::vector<Square*>& cells) {
    return {cells.begin(), cells.end()};
}

// What a bomb left on the board pays at the settlement.
int BombWorth(const BoardItem* item) {
    const auto* bomb = dynamic_cast<const BombItem*>(item);
    return bomb ? bomb->worthValue : 0;
}

// A thrown bonus move turns the piece into its NextType.
void ChangeToBonusSpecial(BoardItem* piece) {
    // `NextType` must be set before this call. Pieces that are not an Item stay as they are.
    if (auto* item = dynamic_cast<Item*>(piece)) item->ChangeType(nullptr, false, true);
}

// Throws a trail from the move counter to `cell`; `landed` runs on its
// arrival. False when no trail could be thrown.
bool ThrowTrail(LevelManager& lm, Square* cell, const std::function<void()>& landed) {
    // On false `landed` has not been handed over, so the caller must see to it that it runs.
    if (!cell) return false;
    engine::GameObject* go = ObjectPooler::Ins()->GetPooledObject(PoolObjName::BoonusTrailing);
    if (!go) return false;
    auto* trail = go->GetComponent<BoonusTrailing>();
    if (!trail) {
        LogCtrl::LogError(std::string("the pooled ") + PoolObjName::BoonusTrailing + " has no trail");
        // The object goes back to the pool before giving up, so a bad prefab doesn't drain it.
        ObjectPooler::Ins()->PutBack(go);
        return false;
    }
    if (engine::RectTransform* canvas = lm.uiCanvas.Get()) go->transform()->SetParent(canvas->transform(), false);
    if (engine::Transform* step = lm.stepTrans.Get()) go->transform()->SetPosition(step->position());
    // The trail lives under the UI canvas, so the cell's board position has to be converted to UI
    // space.
    const glm::vec3 target =
        Utils::World2UIPos(cell->transform()->position(), lm.gameCamera.Get(), lm.uiCamera.Get(), lm.uiCanvas.Get());
    trail->SetTarget(target, landed);
    return true;
}

}  // namespace

// ---- stability ---------------------------------------------------------------

bool LevelManager::IsBoardStable(bool checkSquare) {
    // More than a query: it may schedule another CheckWinLose or destroy a bomb. The tests run
    // from the board's own flags through cells and flying bombs to bonus time and pieces still
    // being collected.
    if (!isBoardReady) {
        LogCtrl::Log("check win lose board not ready");
        return false;
    }
    if (blockTouch) {
        LogCtrl::Log("check win lose block={0}", LogCtrl::BoolText(true));
        return false;
    }
    if (field) {
        for (Square* sq : field->nonEmtpySquares) {
            if (sq->IsStable(checkSquare)) continue;
            const BoardItem* item = sq->Item();
            LogCtrl::Log("check win lose {0},playingEffects={1},{2}", NameOf(sq), sq->PlayingEffects(),
                         LogCtrl::BoolText(sq->IsFree() && item && !item->CanFallDown()));
            return false;
        }
    }
    // A fly bomb still in the air after the level is over gets one more
    // second; seen again, it is destroyed so that the level can end. Bombs
    // are looked up afresh each time, so one destroyed from outside is never
    // touched.
    for (IFindTarget* finder : IFindTarget::Active()) {
        if (!finder->IsFlying()) continue;
        engine::GameObject* go = finder->gameObject();
        LogCtrl::Log("check win lose " + go->name);
        // While there is still something to play for, a flying bomb simply keeps the board
        // unstable; the time limit applies only once the level is decided.
        if (!IsGameOver()) return false;
        // Holds the bomb that already got its extra second. A different bomb replaces the id and
        // gets a second of its own.
        if (go->GetInstanceID() != lastStopCheckFlyId) {
            lastStopCheckFlyId = go->GetInstanceID();
            engine::Ref<LevelManager> self(this);
            DelayCall(kFlyWatchDelay, [self] {
                if (LevelManager* lm = self.Get()) lm->CheckWinLose("flyoncemore");
            });
            return false;
        }
        LogCtrl::LogError("check win lose destroy fly item " + go->name);
        engine::Destroy(go);
        // Leaves at once, as destroying the bomb may change the list being walked. The bonus time
        // and collection tests below are not made on this path.
        return true;
    }
    // Nothing is flying any more, so the next bomb seen starts with a full extra second.
    lastStopCheckFlyId = -1;
    if (boonusTimeRunning) return false;
    if (collectingItemCount >= 1) {
        LogCtrl::Log("check win lose anim count {0}", collectingItemCount);
        return false;
    }
    return true;
}

void LevelManager::BoardStable() {
    roundStarted = false;
    MessageCenter::Dispatch("RoundOver");
    attackBlindBox = false;
}

// ---- win and loss ----------------------------------------------------------

bool LevelManager::IsGameOver() const {
    // Tells whether play is over, won or lost, while IsCompleteLevel tells whether it is won.
    // Running out of moves is enough here, and so is a missing level.
    if (!levelData || limitStep <= 0) return true;
    if (IsBoonusLevel(levelData.get())) return false;
    return AllTargetsMet(levelTargets);
}

bool LevelManager::IsCompleteLevel() const {
    // A bonus level is complete when its moves run out. CheckWinLose therefore never sends it to
    // the fail sequence.
    if (IsBoonusLevel(levelData.get())) return limitStep <= 0;
    return AllTargetsMet(levelTargets);
}

// May be called as often as wanted: a decision moves the state away from Playing before its
// routine starts, so later calls return at the first test and each sequence starts once. `info`
// serves the log alone.
void LevelManager::CheckWinLose(const std::string& info) {
    LogCtrl::Log("check win lose s " + info + " " + StateName(gameStatus));
    if (gameStatus != GameState::Playing) return;
    LogCtrl::Log("check win lose form " + info + " " + std::to_string(flyingItems.size()));
    // Icons still on their way to a counter hold the decision back.
    if (!flyingItems.empty()) return;
    if (!IsBoardStable(true)) {
        LogCtrl::Log("board stable false>>>>");
        return;
    }
    LogCtrl::Log("board stable true!!!!!");
    const bool complete = IsCompleteLevel();
    LogCtrl::Log("check win lose form " + info + " is stable");
    // Completion is considered before the moves, so a last move that meets the targets wins with 0
    // moves left. With moves left and targets open, nothing happens and play goes on.
    if (!complete && limitStep <= 0) {
        gameComplete = true;
        SetGameStatus(GameState::PreFailed);
        StartCoroutine(ShowFailAnimation());
        MessageCenter::Dispatch("RefreshStep");
    } else if (complete) {
        gameComplete = true;
        SetGameStatus(GameState::PreWinAnimations);
        StartCoroutine(ShowWinAnimation());
    }
}

void LevelManager::CheckWinLoseBySquare() {
    engine::Ref<LevelManager> self(this);
    DelayCall(
        kSquareCheckDelay,
        [self] {
            if (LevelManager* lm = self.Get()) lm->CheckWinLoseBySquareNow();
        },
        sqCheckHandle);
}

void LevelManager::CheckWinLoseBySquareNow() {
    CheckWinLose("square");
    // Runs whatever CheckWinLose decided, including when it returned early.
    AI::Ins()->CheckPossibleCombines(true);
}

engine::Routine LevelManager::ShowFailAnimation() {
    co_await engine::WaitForEndOfFrame{};
    SetGameStatus(GameState::Failed);
    // Raised before the message, so that a result screen reading it counts this loss.
    ++curFailTimes;
    MessageCenter::Dispatch("ShowGameResult", false);
}

engine::Routine LevelManager::ShowWinAnimation() {
    LuaFramework::SoundManager::PlayBgSound(BgSoundKey::level_win_bgm, 0.5f);
    // Set before the spawn; set afterwards, it could overwrite the clearing done by an animation
    // that ends at once.
    playWinAnim = true;
    // The animation's end clears the flag; without the template nothing would.
    if (!LuaFramework::ResManager::SpawnPrefab(kWinAnimPath, uiCanvas.Get() ? uiCanvas->transform() : nullptr)) {
        LogCtrl::LogError(std::string("ShowWinAnimation: no win animation from ") + kWinAnimPath);
        playWinAnim = false;
    }
    LuaFramework::SoundManager::PlaySound(SoundKey::success, 1.0f);
    engine::Ref<LevelManager> self(this);
    // Also true when the controller is gone, or the wait would never end.
    const auto animOver = [self] { return !self.Get() || !self->playWinAnim; };
    const LevelType type = levelData ? levelData->levelType : LevelType::Normal;
    // A puzzle level has no bonus time and goes straight to its ending once the animation is over.
    if (type == LevelType::Puzzle) {
        co_await engine::WaitUntil{animOver};
        SkipBoonusTime();
        co_return;
    }
    if (type != LevelType::Boonus) MessageCenter::Dispatch("StartBoonusTime");
    co_await engine::WaitUntil{animOver};

    bool bombLeft = false;
    std::vector<Square*> obstacleCells;
    // Gathered after the wait, since the board may have changed during the animation.
    if (field) {
        for (Square* sq : field->nonEmtpySquares) {
            if (sq->Item() && sq->Item()->isBomb) bombLeft = true;
            if (HoldsClearableObstacle(sq)) obstacleCells.push_back(sq);
        }
    }
    // With no countable moves and no bomb there is nothing to play out, so obstacles are left
    // standing and the settlement follows directly. A remaining bomb keeps the sequence going even
    // at 0 moves.
    if ((limitStep < 1 || limitStep > kNoMoveLimit) && !bombLeft) {
        SkipBoonusTime();
        co_return;
    }
    if (obstacleCells.empty()) {
        SetGameStatus(GameState::Win);
        StartBoonusTimeRoutine();
    } else {
        SetGameStatus(GameState::ClearObs);
        StartCoroutine(IDestroyLeftObstacle(std::move(obstacleCells)));
    }
}

engine::Routine LevelManager::IDestroyLeftObstacle(std::vector<Square*> obsSquares) {
    // Converted before the first wait, and the raw pointers are dropped with it.
    std::vector<engine::Ref<Square>> cells = Handles(obsSquares);
    obsSquares.clear();
    // Layers left on the cells, as far as the controller sees them. Rounds
    // that change nothing in a row (an obstacle that refuses the hit, such as
    // cotton under a special) end the clearing; some kinds count their hits
    // out of sight, so a few such rounds are allowed.
    const auto layersLeft = [](const std::vector<engine::Ref<Square>>& list) {
        long layers = 0;
        // Each obstacle adds one besides its layers, so removing one without layers also shows as
        // progress. Obstacles with 2 and 0 layers give 3 + 1 = 4.
        for (const engine::Ref<Square>& cell : list)
            if (const Square* sq = cell.Get())
                for (const BoardObstacle* obs : sq->obstacles) layers += 1 + std::max(obs->layerCount, 0);
        return layers;
    };
    constexpr int kRoundsWithoutChange = 8;
    int unchanged = 0;
    while (true) {
        const long before = layersLeft(cells);
        for (const engine::Ref<Square>& cell : cells)
            if (Square* sq = cell.Get()) sq->DestroyBlock(false, -1, -1, false);
        co_await engine::WaitForSeconds{obsDestroyDelay + 0.1f};
        std::vector<engine::Ref<Square>> left;
        for (const engine::Ref<Square>& cell : cells)
            if (Square* sq = cell.Get(); sq && HoldsClearableObstacle(sq)) left.push_back(cell);
        if (left.empty()) break;
        // A round counts as unchanged when as many cells remain and their layers have not dropped;
        // any progress starts the count again. Three cells going from 7 to 6 reset it, three
        // staying at 7 add one.
        unchanged = left.size() == cells.size() && layersLeft(left) >= before ? unchanged + 1 : 0;
        if (unchanged >= kRoundsWithoutChange) {
            LogCtrl::Log("clear obstacles: " + std::to_string(left.size()) + " cells refuse the hit, left in place");
            break;
        }
        cells = std::move(left);
        // Together with the wait above this makes 0.5 seconds per round, however `obsDestroyDelay`
        // divides it.
        co_await engine::WaitForSeconds{kObstacleHitInterval - obsDestroyDelay};
    }
    // Bonus time starts from here only on a settled board; otherwise the state just records that
    // the clearing is over.
    if (IsBoardStable(true)) {
        SetGameStatus(GameState::Win);
        StartBoonusTimeRoutine();
    } else {
        SetGameStatus(GameState::ClearComplete);
    }
}

// ---- bonus time and settlement -----------------------------------------------

void LevelManager::StartBoonusTimeRoutine() {
    // An earlier run is stopped first, so that two runs never throw the same moves.
    StopCoroutine(boonusTimeRoutine);
    boonusTimeRoutine = StartCoroutine(IShowBoonusTime());
}

engine::Routine LevelManager::IShowBoonusTime() {
    // Cleared however the routine ends, stopped or not.
    struct RunningFlag {
        bool& flag;
        // While the flag is up IsBoardStable reports false. It refers to the controller's member,
        // and copying is barred so that no second object can clear it early.
        explicit RunningFlag(bool& f) : flag(f) { flag = true; }
        RunningFlag(const RunningFlag&) = delete;
        RunningFlag& operator=(const RunningFlag&) = delete;
        ~RunningFlag() { flag = false; }
    } running(boonusTimeRunning);
    // The routine takes any other state as the signal to stop, so Win has to be in place before
    // the first move.
    if (gameStatus != GameState::Win) SetGameStatus(GameState::Win);
    // Ordinary pieces are preferred; bombs are let in only when no ordinary piece is left to
    // change.
    const auto gather = [this](bool withBombs) {
        std::vector<engine::Ref<Square>> cells;
        if (!field) return cells;
        for (Square* sq : field->nonEmtpySquares) {
            const BoardItem* item = sq->Item();
            if (item && sq->CanBeAttacked() && (item->isNormalItem || (withBombs && item->isBomb)))
                cells.emplace_back(sq);
        }
        return cells;
    };
    std::vector<engine::Ref<Square>> useful = gather(false);
    // Fixed before the loop, because the moves are spent inside it.
    const int moves = UsableMoves(limitStep);
    curLevelLeftStep = moves;
    // Shared with the landing calls, which can outlive this routine. It starts true for 0 moves,
    // as no landing would ever set it.
    auto done = std::make_shared<bool>(moves == 0);
    StepToCleanNum(nullptr, 0, moves);

    engine::Ref<LevelManager> self(this);
    bool trailMissingLogged = false;
    for (int i = 0; i < moves; ++i) {
        if (useful.empty()) useful = gather(true);
        // No piece can take a move, so the last landing will never come and the wait below must be
        // released here.
        if (useful.empty()) {
            *done = true;
            break;
        }
        ReduceStep(false);
        LuaFramework::SoundManager::PlaySound(SoundKey::move_throw);
        const auto special = static_cast<ElementID>(
            BoonusTimeTypes[static_cast<std::size_t>(rnd().Next(0, static_cast<int>(BoonusTimeTypes.size())))]);
        const auto pick = static_cast<std::size_t>(rnd().Next(0, static_cast<int>(useful.size())));
        const engine::Ref<Square> cell = useful[pick];
        // Removed so that no cell is hit twice within one gathering. With 3 cells and 5 moves, the
        // fourth move gathers anew.
        useful.erase(useful.begin() + static_cast<std::ptrdiff_t>(pick));
        const bool last = i == moves - 1;
        auto landed = [self, cell, special, done, last] {
            LevelManager* lm = self.Get();
            Square* sq = cell.Get();
            if (lm && sq && sq->Item()) {
                // The piece is looked up on landing, not when thrown: the cell may hold another
                // one by then.
                BoardItem* piece = sq->Item();
                piece->NextType = special;
                ChangeToBonusSpecial(piece);
                lm->StepToCleanNum(piece, 2, 1);
            }
            // Set even if the cell or its piece is gone, or the wait for the landings would hang.
            if (last) *done = true;
        };
        // The piece changes when its trail lands; without a trail, when one would have.
        if (!ThrowTrail(*this, cell.Get(), landed)) {
            if (!trailMissingLogged) {
                LogCtrl::LogWarning("IShowBoonusTime: no bonus trail, the moves land without one");
                trailMissingLogged = true;
            }
            DelayCall(BoonusTimeTrailTime, std::move(landed));
        }
        co_await engine::WaitForSeconds{BoonusTimeInterval};
        // Started without its name, the routine still ends with the settlement.
        if (gameStatus != GameState::Win) co_return;
    }
    const auto allLanded = [done] { return *done; };
    co_await engine::WaitUntil{allLanded};
    co_await engine::WaitForSeconds{BoonusTimeTriggerDelay};
    if (gameStatus != GameState::Win) co_return;

    // Held by handle because one explosion can take other bombs of the list with it.
    std::vector<engine::Ref<BoardItem>> bombs;
    if (field)
        for (Square* sq : field->nonEmtpySquares)
            if (BoardItem* item = sq->Item(); item && item->isBomb) bombs.emplace_back(item);
    if (bombs.empty()) {
        MessageCenter::Dispatch("ShowGameResult", true);
        co_return;
    }
    // All are marked before the first goes off, so a bomb set off by a neighbour already carries
    // the mark.
    for (const engine::Ref<BoardItem>& bomb : bombs) bomb->isBoonusBomb = true;
    for (const engine::Ref<BoardItem>& handle : bombs) {
        BoardItem* bomb = handle.Get();
        if (!bomb) continue;
        const engine::GameObject* go = bomb->gameObject();
        // Passes over bombs that a former explosion has removed, begun to destroy, or sent back
        // with the mark cleared.
        if (!go || !go->activeInHierarchy() || bomb->destroying || !bomb->isBoonusBomb || !bomb->square) continue;
        bomb->square->DestroyItem(bomb->instanceID, false);
        co_await engine::WaitForSeconds{BoonusTimeTriggerInterval};
        if (gameStatus != GameState::Win) co_return;
    }
}

// The settlement. It first halts what is still moving, then pays for what is left on the board,
// and clears the board last.
void LevelManager::SkipBoonusTime() {
    StopCoroutine(boonusTimeRoutine);
    boonusTimeRoutine = {};
    for (BoonusTrailing* trail : engine::FindObjectsOfType<BoonusTrailing>())
        if (trail->gameObject()->activeInHierarchy()) trail->StopAnim();
    // Putting an icon back takes it out of flyingItems (its OnDisable), so
    // the walk runs over a copy.
    ObjectPooler* pooler = ObjectPooler::Ins();
    const std::vector<TargetItem*> inFlight = flyingItems;
    for (TargetItem* icon : inFlight)
        if (icon) pooler->PutBack(icon->gameObject());
    flyingItems.clear();
    // Set before the board is emptied, so that checks triggered by the clearing find the level
    // already over.
    SetGameStatus(GameState::GameOver);

    // A puzzle pays nothing for moves or bombs; its result goes to the Lua side.
    if (levelData && levelData->levelType == LevelType::Puzzle) {
        if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("OpenUIFromCS", 16, 1, "win");
        ClearField(true);
        return;
    }
    // Read before `limitStep` is set to 0 further down.
    const int moves = UsableMoves(limitStep);
    int worth = 0;
    if (field) {
        // Has to come before ClearField, while the bombs are still on their cells.
        for (Square* sq : field->nonEmtpySquares) {
            BoardItem* item = sq->Item();
            if (!item || !item->isBomb) continue;
            worth += BombWorth(item);
            DoubleColorBoundsHour(false, item);
        }
    }
    // A bonus level pays its bombs in diamonds and nothing for moves. Elsewhere both become coins:
    // bombs worth 6 and 3 moves give 6 + 6.9 rounded to 7, so 13.
    if (IsBoonusLevel(levelData.get())) {
        levelDiamondNum += worth;
    } else {
        const float moveCoins = static_cast<float>(moves) * kCoinsPerMove;
        levelCoinNum += worth + static_cast<int>(std::nearbyint(moveCoins));
    }
    MessageCenter::Dispatch("SkipBoonusTime");
    MessageCenter::Dispatch("ShowGameResult", true);
    limitStep = 0;
    MessageCenter::Dispatch("RefreshStep");
    ClearField(false);
    DoubleColorBoundsHour(true, nullptr);
}

// ---- reward flights ----------------------------------------------------------

void LevelManager::CollectBoonusItem(BaseElement* element, float /*delayTime*/, bool /*needRotate*/) {
    if (!element) return;
    const int id = element->elementIntId;
    if (field) field->AddCount(id, -1);
    // A level that asks for the reward piece counts it: without this a
    // diamond or coin target could never be met.
    if (int* left = levelTargets ? levelTargets->Find(id) : nullptr; left && *left > 0) {
        --*left;
        if (!isCheckingCondition) StartCoroutine(IDelayCheckTargetCondition());
    }
    // Without a counter on screen the piece still lowered the board count and target, but adds no
    // reward and no flight.
    if (!targetCells.count(id)) return;
    if (id == static_cast<int>(ElementID::Diamond)) ++levelDiamondNum;
    if (id == static_cast<int>(ElementID::Coin)) ++levelCoinNum;
    SetFlyItemRootSibling();
    TargetItem* icon = TakeTargetIcon(*this, PositionOf(element), UiToBoardScale(*this));
    // The reward is already counted, so a missing icon costs only the flight.
    if (!icon) return;
    if (engine::GameObject* trail = icon->trailingEffect.Get()) trail->SetActive(true);
    icon->SetTarget(id, 0, 0, false);
    CSExtention::AutoScale(icon->imgIcon.Get(), cellWidth);
    CSExtention::AutoScale(icon->imgShader.Get(), cellWidth);
}

void LevelManager::AddSettleReward(glm::vec3 startPos, float delayTime) {
    constexpr int kCoin = static_cast<int>(ElementID::Coin);
    if (field) field->AddCount(kCoin, -1);
    if (!targetCells.count(kCoin)) return;
    // Counted before the flight, so a coin that can't fly is still paid.
    ++levelCoinNum;
    SetFlyItemRootSibling();
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* coin = pooler->GetPooledObject(PoolObjName::CollectRotateCoin);
    if (!coin) return;
    coin->transform()->SetParent(flyItemRoot.Get() ? flyItemRoot->transform() : nullptr, false);
    coin->transform()->SetPosition(Utils::World2UIPos(startPos, gameCamera.Get(), uiCamera.Get(), uiCanvas.Get()));
    const float s = UiToBoardScale(*this);
    coin->transform()->SetLocalScale({s, s, s});
    auto* jump = coin->GetComponent<CoinCollectAnim>();
    // The key is known to exist from the test above, so this access adds no empty entry.
    engine::Transform* counter = targetCells[kCoin].Get();
    if (!jump || !counter) {
        LogCtrl::LogError("AddSettleReward: the settlement coin cannot fly to its counter");
        pooler->PutBack(coin);
        // No coin will arrive to update the counter, so it is refreshed from here.
        MessageCenter::Dispatch("RefreshTarget", kCoin);
        return;
    }
    jump->JumpToTarget(counter, delayTime);
}

void LevelManager::SetWorldTransToMatch(engine::Transform* worldTrans, engine::RectTransform* uiTrans) {
    if (!worldTrans || !uiTrans) return;
    uiTrans->transform()->SetPosition(
        Utils::World2UIPos(worldTrans->position(), gameCamera.Get(), uiCamera.Get(), uiCanvas.Get()));
    // Sizes are relative to a cell width of 100: scale 1, board scale 0.5 and cell width 80 give
    // 0.4.
    uiTrans->transform()->SetLocalScale(worldTrans->localScale() * (UiToBoardScale(*this) * cellWidth / 100.0f));
}

}  // namespace game
