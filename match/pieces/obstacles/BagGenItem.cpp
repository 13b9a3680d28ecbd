/*
 * Flies an object along an arc to a cell, then changes the piece there or makes a new one.
 * SetTarget stores the cell and the chosen piece and starts FlyOnArc; on arrival Land lowers the
 * cell's effect count, places the element and switches the object off. That brings in OnDisable,
 * which drops the references and frees a piece still marked as turning. Nothing here raises the
 * effect count, so whoever starts a flight must have raised it once for the cell.
 */
#include "match/pieces/obstacles/BagGenItem.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "core/log/LogCtrl.h"
#include "core/pools/PoolObjName.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardItem.h"
#include "match/board/Square.h"
#include "match/level/Utils.h"
#include "match/pieces/Item.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

constexpr float kArcHeight = 2.0f;
constexpr int kArcSteps = 10;
constexpr float kRotateBackTime = 0.5f;

}  // namespace

// Takes back one effect count and the piece's turning mark. CheckCombines comes last so that it
// meets the piece with the mark already off; for an empty cell only the count changes.
void GiveBackChosenCell(Square* cell) {
    if (!cell) return;
    cell->SetPlayingEffects(cell->PlayingEffects() - 1);
    if (BoardItem* item = cell->Item()) {
        item->turning = false;
        item->CheckCombines();
    }
}

glm::vec3 FlightControlPoint(glm::vec3 start, glm::vec3 end) {
    // From (0, 1) to (4, 3) this gives (2, 5, 0); the z of both ends is ignored.
    return {(start.x + end.x) * 0.5f, std::max(start.y, end.y) + kArcHeight, 0.0f};
}

void FlyOnArc(engine::Transform* t, glm::vec3 start, glm::vec3 end, float duration, std::function<void()> onArrive) {
    t->SetPosition(start);
    engine::Tween::DORotate(t, glm::vec3(0.0f), kRotateBackTime);
    std::vector<glm::vec3> path = Utils::GetBezierPath(start, FlightControlPoint(start, end), end, kArcSteps);
    // The path tween starts at the object: the first point is where it stands.
    if (!path.empty()) path.erase(path.begin());
    engine::PathDef def;
    def.waypoints = std::move(path);
    def.duration = duration;
    def.type = engine::PathType::CatmullRom;
    def.resolution = 10;
    def.ease = engine::Ease::OutSine;
    def.onComplete = engine::Action(std::move(onArrive));
    engine::Tween::DOPath(t, std::move(def));
}

void BagGenItem::Register() {
    engine::ComponentRegistry::Register<BagGenItem>("Match.BagGenItem");
}

void BagGenItem::SetTarget(glm::vec3 startPos, Square* targetSq, const std::string& effectName, float flySpeed,
                           Item* select) {
    selectItem = engine::Ref<Item>(select);
    target_ = engine::Ref<Square>(targetSq);
    effectName_ = effectName;
    // Without a cell the flight ends where it starts, and Land then only switches the object off.
    const glm::vec3 end = targetSq ? targetSq->transform()->position() : startPos;
    engine::Ref<BagGenItem> self(this);
    FlyOnArc(transform(), startPos, end, flySpeed, [self] {
        // An object switched off in flight must not land: OnDisable has already dropped its
        // target.
        if (BagGenItem* b = self.Get(); b && b->gameObject()->activeInHierarchy()) b->Land();
    });
}

void BagGenItem::Land() {
    Square* sq = target_.Get();
    if (!sq) {
        gameObject()->SetActive(false);
        return;
    }
    // Done before the piece is changed, so this flight no longer counts against the cell when
    // CheckCombines runs below.
    sq->SetPlayingEffects(sq->PlayingEffects() - 1);
    PieceHost& host = PieceHost::Current();
    engine::GameObject* fx = nullptr;
    if (!effectName_.empty())
        fx = host.PlayParticleEffect(PoolObjName::BagItemReplaceEffect, sq->transform()->position(), 0.0f);
    Item* created = nullptr;
    // A piece is changed in place. An empty cell, or one holding something that is not an Item,
    // gets a new piece, which is also checked for falling.
    if (auto* current = dynamic_cast<Item*>(sq->Item())) {
        created = current->ChangeItemTypeByElementID(targetElemId);
        if (created) created->PlayAppearAnim();
    } else {
        created = dynamic_cast<Item*>(sq->GenItem(targetElemId, false, false));
        if (created) {
            created->PlayAppearAnim();
            created->CheckFallingDown(0.0f);
        }
    }
    if (created) {
        created->CheckCombines();
        // The effect becomes a child of the new piece, so it moves along if the piece falls.
        if (fx) fx->transform()->SetParent(created->transform(), true);
    }
    gameObject()->SetActive(false);
}

void BagGenItem::OnDisable() {
    Item* chosen = selectItem.Get();
    // Both references are cleared before the early return below, so a reused object carries
    // nothing over from its last flight; the local chosen keeps the piece for the checks.
    selectItem.Reset();
    target_.Reset();
    // A piece replaced meanwhile went back to its pool; one still on the board must not stay chosen.
    if (!chosen || !chosen->turning || !chosen->square || !chosen->gameObject()->activeInHierarchy()) return;
    LogCtrl::Log(chosen->gameObject()->name + " is still turning");
    chosen->turning = false;
    chosen->CheckCombines();
}

void BagGenItem::Deserialize(const engine::SerializedObject& fields) {
    engine::MonoBehaviour::Deserialize(fields);
    fields.Read("targetElemId", targetElemId);
    fields.Read("targetId", targetId);
}

}  // namespace game
