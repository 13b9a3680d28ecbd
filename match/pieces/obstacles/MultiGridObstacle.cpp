// The multi-cell owner and its placeholders. The owner keeps raw pointers to
// its placeholders only while they stand for it: a placeholder destroyed
// from outside takes itself out of the owner's list first.
#include "match/pieces/obstacles/MultiGridObstacle.h"

#include <algorithm>
#include <string>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/Obstacles_private.h"

namespace game {

namespace {

// Seconds for which a repeated effect id is dropped; the same id counts again afterwards.
constexpr float kEffectWindow = 0.5f;

// Sort key for a cell's placeholder list: the owner's order, or the obstacle's own when it has no
// owner.
int OwnerOrderOf(const BoardObstacle* placeholder) {
    const BoardObstacle* owner = placeholder->belongToObs ? placeholder->belongToObs : placeholder;
    return owner->Order();
}

// An item starts its fall; an empty cell refills.
void FallOrRefill(Square* sq) {
    if (BoardItem* item = sq->Item()) {
        item->CheckFallingDown(0.0f);
    } else {
        sq->CheckItemIsNull(false);
    }
}

}  // namespace

void MultiGridObstacle::Register() {
    engine::ComponentRegistry::Register<MultiGridObstacle>("Match.MultiGridObstacle");
}

// `occupiedSquares` is not cleared here, so a block that a kind filled beforehand is kept. The
// base reset comes first and the placeholders last, because Init copies the owner's fields as they
// stand.
void MultiGridObstacle::InitData() {
    Obstacle::InitData();
    if (occupiedSquares.empty() && square) {
        // No kind filled the block: the record's size from the anchor, rows downward.
        FieldBoard* board = BoardHost::Current().CurrentBoard();
        const int cols = board ? board->maxCol : 0;
        for (int i = 0; i < std::max(obsInfo.rowNum, 1); ++i)
            for (int j = 0; j < std::max(obsInfo.colNum, 1); ++j) {
                Square* sq = nullptr;
                // Cells are indexed row by row. On a board 9 columns wide, a 2 × 2 block anchored
                // at index 20 (column 2) covers 20, 21, 29 and 30. The column test stops a block
                // at the right edge from wrapping: from column 8, j = 1 gives 9, which is not
                // below 9, so the entry stays null.
                if (board && square->col + j < cols) sq = board->GetSquare(square->index + i * cols + j);
                occupiedSquares.push_back(sq);
            }
    }
    obsPlaceholders.clear();
    ObjectPooler* pooler = ObjectPooler::Ins();
    int index = 0;
    for (Square* sq : occupiedSquares) {
        if (!sq) continue;
        engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::Placeholder) : nullptr;
        ObsPlaceholder* p = go ? go->GetComponent<ObsPlaceholder>() : nullptr;
        // A failed pool request ends the set-up; the placeholders made so far stay in place.
        if (!p) {
            LogCtrl::EngineError(std::string("MultiGridObstacle: pool ") + PoolObjName::Placeholder +
                                 " gives no placeholder");
            if (go) pooler->PutBack(go);
            break;
        }
        // The index advances for real cells only: with entries A, null, B, the placeholder on B
        // gets place 1, not 2.
        p->Init(this, sq, index++);
        obsPlaceholders.push_back(p);
    }
    sideAttackIds.clear();
    effectInstaceIds.clear();
}

bool MultiGridObstacle::IsAttackedBySameEffect(int instanceId) {
    LogCtrl::Log("instanceId=" + std::to_string(instanceId));
    return instanceId != -1 &&
           std::find(effectInstaceIds.begin(), effectInstaceIds.end(), instanceId) != effectInstaceIds.end();
}

// An id of −1 or a block without `isEffectOnce` passes unfiltered and leaves no record. Otherwise
// the first hit is recorded and repeats are dropped: if effect 7 touches two cells at once, the
// first hit passes and the second does not, while a hit 0.6 s later passes again.
bool MultiGridObstacle::PassEffectOnce(int instanceId) {
    if (instanceId == -1 || !isEffectOnce) return true;
    if (IsAttackedBySameEffect(instanceId)) return false;
    for (Square* sq : occupiedSquares)
        if (sq) sq->SetAttackedBombId(instanceId);
    effectInstaceIds.push_back(instanceId);
    // The block may be gone when the delay ends, hence the checked reference. The id is looked up
    // again because InitData may have emptied the list in the meantime.
    engine::Ref<MultiGridObstacle> self(this);
    PieceHost::Current().DelayCall(kEffectWindow, [self, instanceId] {
        if (MultiGridObstacle* o = self.Get()) {
            auto it = std::find(o->effectInstaceIds.begin(), o->effectInstaceIds.end(), instanceId);
            if (it != o->effectInstaceIds.end()) o->effectInstaceIds.erase(it);
        }
    });
    return true;
}

void MultiGridObstacle::CheckDestroyBlock(int instanceId) {
    if (PassEffectOnce(instanceId)) DestroyBlock(instanceId);
}

void MultiGridObstacle::CheckDestroyBlockAtIndex(int instanceId, int index) {
    if (PassEffectOnce(instanceId)) DestroyBlockAtIndex(instanceId, index);
}

bool MultiGridObstacle::CanBeFlyTarget(Square* /*sq*/, int instaceId) {
    return BaseElement::CanBeFlyTarget(instaceId);
}

BaseElement* MultiGridObstacle::GetFlyTarget(Square* /*sq*/) {
    return this;
}

void MultiGridObstacle::DestroyBlockAtIndex(int instanceId, int /*index*/) {
    DestroyBlock(instanceId);
}

void MultiGridObstacle::ClearPlaceholder(ObsPlaceholder* placeholder, bool /*checkFall*/) {
    if (!placeholder) return;
    std::erase(obsPlaceholders, placeholder);
    Square* sq = placeholder->square;
    if (!sq) {
        LogCtrl::Log("重复删除");
        return;
    }
    // The placeholder leaves the cell's list before the message and the fall, so that both find
    // the cell without it.
    std::erase(sq->placeholderObs, placeholder);
    if (ForAnchor() && sq->IsMoveable()) MessageCenter::Dispatch("ObstacleCleared", sq->index);
    FallOrRefill(sq);
    if (!canMoveOut) sq->UnicomEnterPoint();
    std::erase(occupiedSquares, sq);
    // Comes last because Release resets the placeholder's `square` and hands it back to the pool.
    placeholder->Release();
}

void MultiGridObstacle::ClearPlaceholders() {
    // The loops run over a copy, since messages and falls started below may lead to changes in the
    // member list.
    const std::vector<ObsPlaceholder*> all = obsPlaceholders;
    for (ObsPlaceholder* p : all) {
        Square* sq = p->square;
        if (!sq) continue;
        std::erase(sq->placeholderObs, p);
        if (ForAnchor() && sq->IsMoveable()) MessageCenter::Dispatch("ObstacleCleared", sq->index);
    }
    // A second pass, so that an item from an upper cell of the block can fall into a lower one; in
    // a single pass the lower cell would still be covered when the upper one was handled.
    for (ObsPlaceholder* p : all) {
        if (Square* sq = p->square) {
            FallOrRefill(sq);
            if (!canMoveOut) sq->UnicomEnterPoint();
        }
        p->Release();
    }
    obsPlaceholders.clear();
    occupiedSquares.clear();
}

void MultiGridObstacle::ForgetPlaceholder(ObsPlaceholder* placeholder) {
    std::erase(obsPlaceholders, placeholder);
}

void MultiGridObstacle::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    fields.Read("isEffectOnce", isEffectOnce);
    fields.Read("blockAttack", blockAttack);
    fields.Read("flyOnceTarget", flyOnceTarget);
    // The enum is read through an int preset with the current value, so a read that writes nothing
    // leaves it unchanged.
    int cover = static_cast<int>(coverElemId);
    fields.Read("coverElemId", cover);
    coverElemId = static_cast<ElementID>(cover);
}

void MultiGridObstacle::OnDestroy() {
    // Placeholders may outlive the owner and hold a raw pointer to it; with the pointer cleared,
    // Owner() gives null and the forwarding methods do nothing or return their defaults.
    for (ObsPlaceholder* p : obsPlaceholders) p->belongToObs = nullptr;
    occupiedSquares.clear();
    obsPlaceholders.clear();
    Obstacle::OnDestroy();
}

// ---- placeholder -------------------------------------------------------------

void ObsPlaceholder::Register() {
    engine::ComponentRegistry::Register<ObsPlaceholder>("Match.ObsPlaceholder");
}

// Gives null both for no owner and for an owner of another type, so callers need a single test.
MultiGridObstacle* ObsPlaceholder::Owner() const {
    return dynamic_cast<MultiGridObstacle*>(belongToObs);
}

void ObsPlaceholder::Init(MultiGridObstacle* mgObs, Square* sq, int index) {
    playAnimCount = 0;
    // Runs the BaseElement reset directly, skipping any Obstacle override, and does so before the
    // assignments below so that it cannot undo them.
    BaseElement::InitData();
    placeIndex = index;
    flyBombId = -1;
    belongToObs = mgObs;
    square = sq;
    sq->placeholderObs.push_back(this);
    // Highest owner order first; equal orders keep their arrival order. A newcomer of order 3
    // joining 5 and 2 gives 5, 3, 2. `belongToObs` has to be set before this, because the sort key
    // reads it.
    std::stable_sort(sq->placeholderObs.begin(), sq->placeholderObs.end(),
                     [](const BoardObstacle* a, const BoardObstacle* b) { return OwnerOrderOf(a) > OwnerOrderOf(b); });
    const glm::vec3 at = sq->transform()->position();
    // Depth is the sum of the cell's z and the owner's z, so the placeholder keeps the owner's
    // offset from the board.
    transform()->SetPosition({at.x, at.y, at.z + mgObs->transform()->position().z});
    // These are copies taken once. A later change on the owner does not reach them by itself,
    // which matters for `attackable`: SideImpact and DestroyBlock test the placeholder's copy.
    elementIntId = mgObs->elementIntId;
    elementId = mgObs->elementId;
    elemInfo = mgObs->elemInfo;
    canMoveOut = mgObs->canMoveOut;
    hardDestroy = mgObs->hardDestroy;
    attackable = mgObs->attackable;
}

// Works whether or not the caller has already taken the placeholder off the cell's list, since
// erasing an absent entry does nothing. Pooling comes last, after the links are cut.
void ObsPlaceholder::Release() {
    if (square) std::erase(square->placeholderObs, this);
    square = nullptr;
    belongToObs = nullptr;
    flyBombIds.clear();
    flyBombId = -1;
    if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(gameObject());
}

void ObsPlaceholder::SideImpact(int elemId) {
    if (MultiGridObstacle* owner = Owner(); owner && attackable) owner->CheckSideImpact(elemId);
}

bool ObsPlaceholder::DoClick() {
    MultiGridObstacle* owner = Owner();
    return owner ? owner->DoClick() : false;
}

bool ObsPlaceholder::CanSpreadNail() const {
    const MultiGridObstacle* owner = Owner();
    return owner ? owner->CanSpreadNail() : false;
}

BaseElement* ObsPlaceholder::GetFlyTarget() {
    MultiGridObstacle* owner = Owner();
    return owner ? owner->GetFlyTarget(square) : this;
}

bool ObsPlaceholder::CanBeFlyTarget(int flyId) {
    MultiGridObstacle* owner = Owner();
    if (!owner) return false;
    // With `flyOnceTarget` each cell takes one bomb: if 12 is aimed here, 12 is still accepted for
    // this cell and 13 is refused before the owner is asked.
    if (owner->flyOnceTarget && flyBombId != -1 && flyBombId != flyId) return false;
    return owner->CanBeFlyTarget(square, flyId);
}

// The id is recorded with the owner, which counts bombs for the whole block, and on this
// placeholder, which answers for its own cell.
void ObsPlaceholder::AddFlyBomb(int id) {
    if (MultiGridObstacle* owner = Owner()) owner->AddFlyBomb(id);
    flyBombId = id;
    BaseElement::AddFlyBomb(id);
}

bool ObsPlaceholder::RemoveFlyBomb(int id) {
    if (MultiGridObstacle* owner = Owner()) {
        // The owner's list is edited directly because its own RemoveFlyBomb does nothing and
        // returns false. One entry goes per call, so an id added twice needs two removals.
        auto it = std::find(owner->flyBombIds.begin(), owner->flyBombIds.end(), id);
        if (it != owner->flyBombIds.end()) owner->flyBombIds.erase(it);
    }
    flyBombId = -1;
    return BaseElement::RemoveFlyBomb(id);
}

// Every placeholder of a block reports the owner's id, so code comparing ids sees one obstacle
// rather than several.
int ObsPlaceholder::GetInsId() const {
    const MultiGridObstacle* owner = Owner();
    return owner ? owner->GetInsId() : instanceID;
}

bool ObsPlaceholder::IsEffectOnce() const {
    const MultiGridObstacle* owner = Owner();
    return owner && owner->isEffectOnce;
}

void ObsPlaceholder::DestroyBlock(int instanceId) {
    if (MultiGridObstacle* owner = Owner(); owner && attackable)
        owner->CheckDestroyBlockAtIndex(instanceId, placeIndex);
}

// Does nothing for an owner without a cover element. One remaining cover on any cell of the block
// is enough to keep the owner; the scan is finished before DestroyBehaviour, which may empty the
// list being read.
void ObsPlaceholder::CheckEscapable() {
    MultiGridObstacle* owner = Owner();
    if (!owner || owner->coverElemId == ElementID::NormalStart) return;
    const int cover = static_cast<int>(owner->coverElemId);
    for (const Square* sq : owner->occupiedSquares) {
        if (!sq) continue;
        for (const BoardObstacle* o : sq->obstacles)
            if (o->elementIntId == cover) return;
    }
    owner->DestroyBehaviour();
}

void ObsPlaceholder::OnDestroy() {
    // After Release there is no owner, so a placeholder destroyed while pooled has nothing to
    // forget.
    if (MultiGridObstacle* owner = Owner()) owner->ForgetPlaceholder(this);
    belongToObs = nullptr;
    Obstacle::OnDestroy();
}

}  // namespace game
