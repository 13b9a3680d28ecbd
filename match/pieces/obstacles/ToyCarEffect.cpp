/*
 * Drives a toy car in a straight line and hits the cells it passes. PlayEffect resets the pooled
 * object, works out the path and sets the two start flags; Update then runs in two phases. While
 * startCollision is set, travelled distance is turned into cell offsets for DestroyCollideItem.
 * After that the car only moves, until it leaves the world box and is pooled.
 * ClearPlayEffectCounter releases the cells between the phases, or from OnDisable if the run is
 * cut short.
 */
#include "match/pieces/obstacles/ToyCarEffect.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/resources/ResManager.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"
#include "engine/TrailRenderer.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelData.h"
#include "match/level/Utils.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/effects/SplashParticles.h"

namespace game {

namespace {

constexpr float kEndCheckDelay = 0.3f;
// Attack ids of runs: below −1 ("no id"), where no object's instance id (1 and up) lies.
constexpr int kRunIdMin = -10000;
// The upper bound of the integer range is exclusive, so the ids drawn run from -10000 to -2 and -1
// never comes up.
constexpr int kRunIdEnd = -1;
// The run goes back to its pool once it leaves this box (world units).
constexpr float kMinX = -8.0f;
constexpr float kMaxX = 18.0f;
constexpr float kMinY = -8.0f;
constexpr float kMaxY = 12.0f;

// Captures nothing, so it can still run after the car that asked for it is back in the pool.
void CheckLevelEndLater() {
    PieceHost::Current().DelayCall(kEndCheckDelay, [] { PieceHost::Current().CheckWinLose("lineBomb"); });
}

}  // namespace

void ToyCarEffect::Register() {
    engine::ComponentRegistry::Register<ToyCarEffect>("Match.ToyCarEffect");
}

void ToyCarEffect::Deserialize(const engine::SerializedObject& fields) {
    if (engine::GameObject* head = fields.ReadObject("headPoint")) headPoint = head->transform();
    srCar = fields.ReadComponent<engine::SpriteRenderer>("srCar");
    fields.Read("distance", distance);
    fields.Read("trailTime", trailTime);
}

void ToyCarEffect::OnCloned(const engine::CloneMap& map) {
    headPoint = map.Remap(headPoint);
    srCar = map.Remap(srCar);
}

void ToyCarEffect::Awake() {
    trails = gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true);
    splash = gameObject()->GetComponent<SplashParticles>();
}

// A pooled object stands still after being enabled until PlayEffect sets these flags, so
// PlayEffect has to come after the activation.
void ToyCarEffect::OnEnable() {
    startCollision = false;
    startMove = false;
}

void ToyCarEffect::OnDisable() {
    // A finished run has already emptied the list, so its cells are not released a second time
    // when the object is pooled.
    if (!attackAreaSquares.empty()) ClearPlayEffectCounter();
}

void ToyCarEffect::PlayEffect(Square* centerSq, int color, int direction, bool withRug) {
    spreadable = withRug;
    if (engine::SpriteRenderer* car = srCar.Get())
        car->sprite = LuaFramework::ResManager::LoadSprite(
            "StaticItems", "car_" + std::to_string(color + 1) + "_" + std::to_string(direction + 1), true);
    if (splash) splash->SetColor(color);
    clearedFlag = false;
    curOffset = maxOffset = 0;
    attackAreaSquares.clear();
    raisedSquares_.clear();
    totalDistance = 0.0f;
    instanceId = engine::Random::Range(kRunIdMin, kRunIdEnd);
    center = engine::Ref<Square>(centerSq);
    BoardHost& board = BoardHost::Current();
    FieldBoard* field = board.CurrentBoard();
    // The lists and counters are reset above this exit, so pooling the object here leaves
    // OnDisable nothing to release from an earlier run.
    if (!centerSq || !field) {
        LogCtrl::LogError("toy car run started without a cell or a board; nothing to drive over");
        ObjectPooler::Ins()->PutBack(gameObject());
        return;
    }
    transform()->SetPosition(centerSq->transform()->position());
    transform()->SetEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(direction) * -90.0f));
    // The car picture is already chosen by direction, so the car is set upright again after the
    // root has been turned; the turn is left to the other children.
    if (engine::SpriteRenderer* car = srCar.Get()) car->transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    direc = Utils::GetDirecByIndex(direction);
    // Rows grow downwards while world y grows upwards, hence the sign change: a grid step of (0,
    // 1) moves the car along (0, -1).
    moveDirec = glm::vec3(static_cast<float>(direc.x), static_cast<float>(-direc.y), 0.0f);
    const PieceTuning& tuning = PieceHost::Current().Tuning();
    curSpeed = tuning.toyCarMoveSpeed;
    addSpeed = tuning.toyCarAddSpeed;

    int cols = field->maxCol;
    int rows = field->maxRow;
    if (const LevelData* level = board.CurrentLevel()) {
        cols = level->boardSize.col;
        rows = level->boardSize.row;
    }
    const int along = direc.x * centerSq->col + direc.y * centerSq->row;
    // Columns and rows count from 0. Going right from column 3 of 9 gives |3 - 9| = 6, for columns
    // 3 to 8. Going left, the product is -9, max picks 1 and |-3 - 1| = 4, for columns 3 to 0.
    maxOffset = std::abs(along - std::max(1, direc.x * cols + direc.y * rows));
    for (int i = 0; i < maxOffset; ++i) {
        Square* sq = field->GetSquare(centerSq->col + i * direc.x, centerSq->row + i * direc.y);
        if (sq && !sq->isSqNone) attackAreaSquares.emplace_back(sq);
    }
    startCollision = startMove = true;
    // The counter starts at the template's setting: with 0.4, the first cell is hit after 0.6
    // more.
    totalDistance = distance;
}

void ToyCarEffect::Update() {
    if (!startMove) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    t->SetPosition(t->position() + moveDirec * (curSpeed * dt));
    curSpeed += addSpeed * dt;
    if (startCollision) {
        totalDistance += curSpeed * dt;
        // A frame handles at most one cell, and the rest is carried over: 1.25 hits a cell and
        // leaves 0.25. Setting the counter to zero instead would let the hits fall behind the car.
        if (totalDistance > 1.0f) {
            totalDistance -= 1.0f;
            ++curOffset;
            // Offset 0, the car's own cell, is never hit from here, as the offset is raised first.
            // With a maxOffset of 6 the calls use 1 to 6, and the seventh step ends the hitting
            // phase.
            if (curOffset <= maxOffset) {
                DestroyCollideItem(curOffset);
            } else {
                Square* c = center.Get();
                PieceHost::Current().AddCleanNum(nullptr, true, c ? c->Item() : nullptr);
                startCollision = false;
                ClearPlayEffectCounter();
            }
        }
        return;
    }
    const glm::vec3 p = t->position();
    if (p.x >= kMinX && p.x <= kMaxX && p.y >= kMinY && p.y <= kMaxY) return;
    startMove = false;
    // Trails are emptied before pooling, so that the next run does not draw a streak from this
    // exit point to its start.
    for (engine::TrailRenderer* trail : trails) trail->Clear();
    ObjectPooler::Ins()->PutBack(gameObject());
    if (PieceHost::Current().IsGameOver()) CheckLevelEndLater();
}

void ToyCarEffect::DestroyCollideItem(int offset) {
    LogCtrl::Log("destroy item {0} {1}", offset, std::to_string(engine::Time::time()));
    Square* c = center.Get();
    FieldBoard* field = BoardHost::Current().CurrentBoard();
    if (!c || !field) return;
    Square* sq = field->GetSquare(c->col + offset * direc.x, c->row + offset * direc.y);
    if (!sq || sq->isSqNone) return;
    // The count is raised before the hit, which keeps the cell busy while its piece goes. After
    // the release nothing is raised, because nothing would lower it again.
    if (!clearedFlag) {
        LogCtrl::Log("stripes add flag");
        sq->SetPlayingEffects(sq->PlayingEffects() + 1);
        raisedSquares_.emplace_back(sq);
    }
    // Once the car meets a rug that can spread, it carries it on: this cell and the later ones are
    // hit with spreadable set, and it stays set for the run.
    if (!spreadable && sq->IsExistRug() && sq->CanSpreadRug()) spreadable = true;
    // Counted before DestroyItem, while the cell still holds the piece.
    if (BoardItem* piece = sq->Item(); piece && sq->IsItemTop())
        PieceHost::Current().AddCleanNum(piece, false, nullptr);
    sq->DestroyItem(instanceId, spreadable);
}

void ToyCarEffect::ClearPlayEffectCounter() {
    // Only the cells this run raised are lowered: the car's own cell, and
    // cells released before the car reached them, belong to other effects.
    for (const engine::Ref<Square>& ref : raisedSquares_)
        if (Square* sq = ref.Get()) sq->SetPlayingEffects(sq->PlayingEffects() - 1);
    raisedSquares_.clear();
    // The list is emptied before the checks below, so an OnDisable that happens during them finds
    // nothing to release. The busy counts are all lowered by then too, so no cell is checked while
    // this run still holds another.
    const std::vector<engine::Ref<Square>> cells = std::move(attackAreaSquares);
    attackAreaSquares.clear();
    clearedFlag = true;
    for (const engine::Ref<Square>& ref : cells)
        if (Square* sq = ref.Get()) sq->CheckItemIsNull(false);
    PieceHost& host = PieceHost::Current();
    if (host.GameStatus() != GameState::Playing) return;
    if (host.IsGameOver())
        CheckLevelEndLater();
    else
        host.CheckPossibleCombines(true);
}

}  // namespace game
