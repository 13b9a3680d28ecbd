/*
 * Runs one line bomb sweep, timed partly by animation events and partly by a coroutine. PlayEffect
 * collects the cells of the line and starts both the clip and the delayed release; the clip's
 * event then hits the centre, and Update hits one cell after another as the beam ends move away. A
 * hit before the release raises the cell's busy count and records the cell in raisedSquares_, from
 * which ClearFlag lowers it again. PlayEffect has to come first, because it sets the centre, the
 * axis and maxOffset that the other steps read.
 */
#include "match/pieces/StripesEffect.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"
#include "engine/TrailRenderer.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelData.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

constexpr float kEndCheckDelay = 0.3f;

std::string Now() {
    return std::to_string(engine::Time::time());
}

}  // namespace

void StripesEffect::Register() {
    engine::ComponentRegistry::Register<StripesEffect>("Match.StripesEffect");
}

void StripesEffect::Deserialize(const engine::SerializedObject& fields) {
    if (engine::GameObject* left = fields.ReadObject("leftPoint")) leftPoint = left->transform();
    if (engine::GameObject* right = fields.ReadObject("rightPoint")) rightPoint = right->transform();
    anim = fields.ReadComponent<engine::Animator>("anim");
    fields.Read("distance", distance);
}

void StripesEffect::OnCloned(const engine::CloneMap& map) {
    leftPoint = map.Remap(leftPoint);
    rightPoint = map.Remap(rightPoint);
    anim = map.Remap(anim);
}

void StripesEffect::Awake() {
    if (!anim.Get()) anim = gameObject()->GetComponent<engine::Animator>();
    if (engine::Animator* a = anim.Get()) {
        // The names have to match the events stored in the clips: without the first no cell is
        // hit, and without the second the effect does not return to its pool by itself.
        a->AddEventHandler("OnStartCollision", this, &StripesEffect::OnStartCollision);
        a->AddEventHandler("OnAnimComplete", this, &StripesEffect::OnAnimComplete);
    }
    trails = gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true);
}

void StripesEffect::OnEnable() {
    startCollision = false;
    for (const engine::TrailRenderer* trail : trails) trailTime = std::max(trailTime, trail->time);
}

void StripesEffect::OnDisable() {
    // A non-empty list means the delayed release has not run yet, so the held cells are let go
    // here rather than staying busy.
    if (!attackAreaSquares.empty()) ClearFlag();
}

void StripesEffect::PlayEffect(Square* centerSq, bool isHorizontal, int insId, bool withRange, bool withRug) {
    leftSpreadable = rightSpreadable = withRug;
    clearedFlag = false;
    startCollision = false;
    maxOffset = leftOffset = rightOffset = 0;
    attackAreaSquares.clear();
    raisedSquares_.clear();
    instanceId = insId;
    center = centerSq;
    isHori = isHorizontal;
    BoardHost& board = BoardHost::Current();
    FieldBoard* field = board.CurrentBoard();
    if (!centerSq || !field) {
        LogCtrl::LogError("line sweep started without a cell or a board; nothing to sweep");
        ObjectPooler::Ins()->PutBack(gameObject());
        return;
    }
    transform()->SetPosition(centerSq->transform()->position());
    // The quarter turn lays the local x axis along world y, which lets the same clips serve rows
    // and columns.
    transform()->SetEulerAngles(isHori ? glm::vec3(0.0f) : glm::vec3(0.0f, 0.0f, 90.0f));
    if (engine::Animator* a = anim.Get()) a->Play(withRange ? "line_launch" : "line_pullback", 0, 0.0f);

    int count = isHori ? field->maxCol : field->maxRow;
    if (const LevelData* level = board.CurrentLevel()) count = isHori ? level->boardSize.col : level->boardSize.row;
    const int centerIndex = isHori ? centerSq->col : centerSq->row;
    for (int i = 0; i < count; ++i) {
        Square* sq = isHori ? field->GetSquare(i, centerSq->row) : field->GetSquare(centerSq->col, i);
        if (!sq || sq->isSqNone) continue;
        attackAreaSquares.emplace_back(sq);
        // Holes in the board are skipped, so maxOffset is the distance to the farthest real cell.
        // With nine real columns and the centre at index 2 it ends as 6, and the release waits the
        // fall delay plus six fly times.
        maxOffset = std::max(maxOffset, std::abs(centerIndex - i));
    }
    const PieceTuning& tuning = PieceHost::Current().Tuning();
    StartCoroutine(
        IDelayClear(tuning.stripedEffectFallDelayTime + tuning.stripedEffectFlyTime * static_cast<float>(maxOffset)));
}

engine::Routine StripesEffect::IDelayClear(float delay) {
    co_await engine::WaitForSeconds{delay};
    ClearFlag();
}

float StripesEffect::Coordinate(const engine::Transform* point) const {
    const glm::vec3 p = point ? point->position() : transform()->position();
    return isHori ? p.x : p.y;
}

void StripesEffect::OnStartCollision() {
    leftOffset = rightOffset = 0;
    // With a cell width of 1 and a distance of 0.4, a beam end must travel 0.6 to hit its first
    // neighbour and 1.0 more for each further one.
    leftPos = Coordinate(leftPoint.Get()) + distance;
    rightPos = Coordinate(rightPoint.Get()) - distance;
    startCollision = true;
    Square* sq = center.Get();
    if (!sq) return;
    // After the release nothing would lower the count again, so a late hit still destroys but no
    // longer marks the cell busy.
    if (!clearedFlag) {
        sq->SetPlayingEffects(sq->PlayingEffects() + 1);
        raisedSquares_.emplace_back(sq);
    }
    LogCtrl::Log("destroy item 0:" + Now());
    sq->DestroyItem(instanceId, leftSpreadable);
}

void StripesEffect::Update() {
    if (!startCollision) return;
    const float width = PieceHost::Current().Tuning().squareWidth;
    // A step past the farthest cell hits nothing; the bound also keeps a zero width from looping.
    while (leftOffset <= maxOffset && leftPos - Coordinate(leftPoint.Get()) >= width) {
        // Stepping by a whole width keeps the remainder for the next frame, and the loop hits
        // several cells when one frame covers more than one.
        leftPos -= width;
        ++leftOffset;
        DestroyItem(-leftOffset);
    }
    while (rightOffset <= maxOffset && Coordinate(rightPoint.Get()) - rightPos >= width) {
        rightPos += width;
        ++rightOffset;
        DestroyItem(rightOffset);
    }
    if (leftOffset > maxOffset || rightOffset > maxOffset) startCollision = false;
}

void StripesEffect::DestroyItem(int offset) {
    LogCtrl::Log("destroy item {0} {1}", offset, Now());
    Square* c = center.Get();
    FieldBoard* field = BoardHost::Current().CurrentBoard();
    if (!c || !field) return;
    Square* sq = isHori ? field->GetSquare(c->col + offset, c->row) : field->GetSquare(c->col, c->row + offset);
    if (!sq || sq->isSqNone) return;
    if (!clearedFlag) {
        sq->SetPlayingEffects(sq->PlayingEffects() + 1);
        raisedSquares_.emplace_back(sq);
        LogCtrl::Log("stripes add flag");
    }
    // The reference makes the change last: once a beam meets a cell whose rug can spread, that
    // cell and the later ones on its side are hit with the rug flag, while the other side keeps
    // its own.
    bool& withRug = offset < 1 ? leftSpreadable : rightSpreadable;
    if (!withRug && sq->IsExistRug() && sq->CanSpreadRug()) withRug = true;
    if (BoardItem* piece = sq->Item(); piece && sq->IsItemTop()) {
        PieceHost& host = PieceHost::Current();
        host.AddCleanNum(piece, false, nullptr);
        host.AddCleanNum(nullptr, true, piece);
    }
    sq->DestroyItem(instanceId, withRug);
}

void StripesEffect::ClearFlag() {
    LogCtrl::Log("stripes clear flag");
    // Only the cells this sweep raised are lowered: a release before the beams
    // reached the ends must not take another effect's count away.
    for (const engine::Ref<Square>& ref : raisedSquares_)
        if (Square* sq = ref.Get()) sq->SetPlayingEffects(sq->PlayingEffects() - 1);
    raisedSquares_.clear();
    // All counts are lowered before the first check, so no cell is examined while this sweep still
    // holds a neighbour busy.
    for (const engine::Ref<Square>& ref : attackAreaSquares)
        if (Square* sq = ref.Get()) sq->CheckItemIsNull(false);
    clearedFlag = true;
    attackAreaSquares.clear();
    PieceHost& host = PieceHost::Current();
    if (host.GameStatus() != GameState::Playing) return;
    if (host.IsGameOver())
        host.DelayCall(kEndCheckDelay, [] { PieceHost::Current().CheckWinLose("lineBomb"); });
    else
        host.CheckPossibleCombines(true);
}

void StripesEffect::OnAnimComplete() {
    engine::Ref<StripesEffect> self(this);
    // The timer may outlive the effect, so the callback goes through a reference it checks first.
    // Clearing the trails before the return keeps the next use from drawing a streak from the old
    // place.
    vp_Timer::In(
        trailTime,
        [self] {
            StripesEffect* effect = self.Get();
            if (!effect) return;
            for (engine::TrailRenderer* trail : effect->trails) trail->Clear();
            ObjectPooler::Ins()->PutBack(effect->gameObject());
        },
        &endHandle_);
}

}  // namespace game
