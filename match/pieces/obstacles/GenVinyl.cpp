/*
 * Carries one vinyl from the choice of a cell to its landing. FindTarget draws a cell and passes
 * it to SetTarget, which starts the arc; Update watches the cell during the flight, and Land ends
 * it by giving the vinyl to the piece there or, without one, by playing a burst. The steps share a
 * reservation: the chosen piece has `turning` set and is remembered in `reserved_`. Landing clears
 * both, and OnDisable does so when the flight is cut short.
 */
#include "match/pieces/obstacles/GenVinyl.h"

#include <vector>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/SeededRandom.h"
#include "match/pieces/ItemSimple.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/BagGenItem.h"
#include "match/pieces/obstacles/Obstacles_private.h"
#include "match/pieces/obstacles/VinylTrigger.h"

namespace game {

namespace {

const glm::vec3 kLandingOffset(0.28f, -0.28f, 0.0f);

}  // namespace

ItemSimple* VinylHolder(Square* cell) {
    auto* piece = cell ? dynamic_cast<ItemSimple*>(cell->Item()) : nullptr;
    return piece && !piece->destroying ? piece : nullptr;
}

void GenVinyl::Register() {
    engine::ComponentRegistry::Register<GenVinyl>("Match.GenVinyl");
}

void GenVinyl::FindTarget() {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    std::vector<Square*> cells;
    bool onPiece = true;
    if (board) {
        for (Square* sq : board->nonEmtpySquares) {
            auto* piece = dynamic_cast<ItemSimple*>(sq->Item());
            if (piece && !piece->turning && !piece->withVinyl && sq->CanGoOutAndTouch()) cells.push_back(sq);
        }
        // Empty cells are a fallback, gathered just when no piece qualifies, so one free piece
        // outweighs any number of empty cells.
        if (cells.empty()) {
            onPiece = false;
            for (Square* sq : board->nonEmtpySquares)
                if (!sq->Item() && sq->CanGoOutAndTouch()) cells.push_back(sq);
        }
    }
    if (cells.empty()) {
        ObjectPooler::Ins()->PutBack(gameObject());
        return;
    }
    // The draw indexes the list directly, so it relies on an exclusive upper bound: with 4 cells
    // the valid results are 0 to 3.
    Square* target =
        cells[static_cast<std::size_t>(BoardHost::Current().LevelRandom().Next(0, static_cast<int>(cells.size())))];
    // The static_cast relies on the first pass, which admits a cell only if its item is an
    // ItemSimple. Setting `turning` now keeps another vinyl's first pass from choosing the same
    // piece.
    if (onPiece) {
        auto* piece = static_cast<ItemSimple*>(target->Item());
        piece->turning = true;
        reserved_ = engine::Ref<ItemSimple>(piece);
    }
    SetTarget(target);
}

void GenVinyl::SetTarget(Square* target) {
    targetSq = engine::Ref<Square>(target);
    engine::Transform* t = transform();
    t->SetLocalScale(glm::vec3(1.0f));
    const glm::vec3 from = t->position();
    // A null target makes the arc end where it began; Land then finds no cell and just returns the
    // object to its pool.
    const glm::vec3 to = target ? target->transform()->position() + kLandingOffset : from;
    flying_ = true;
    HoldLevelEnd(holdsEnd_);
    // The arc's callback holds a reference that is checked again, because the vinyl may be gone or
    // inactive by the time it runs.
    engine::Ref<GenVinyl> self(this);
    FlyOnArc(t, from, to, PieceHost::Current().Tuning().bagItemFlySpeed, [self] {
        if (GenVinyl* v = self.Get(); v && v->gameObject()->activeInHierarchy()) v->Land();
    });
}

void GenVinyl::Update() {
    if (!flying_) return;
    Square* sq = targetSq.Get();
    // A piece can arrive in the cell after the draw. One already marked is left alone, so this
    // acts once per arriving piece.
    if (ItemSimple* piece = VinylHolder(sq); piece && !piece->turning) {
        piece->turning = true;
        reserved_ = engine::Ref<ItemSimple>(piece);
    }
}

void GenVinyl::Land() {
    flying_ = false;
    Square* sq = targetSq.Get();
    if (ItemSimple* piece = VinylHolder(sq)) {
        piece->turning = false;
        // Forgotten before the object is pooled, so OnDisable has no piece to give back after a
        // normal landing.
        reserved_.Reset();
        piece->ShowVinyl();
        piece->CheckFallingDown(0.0f);
    } else if (sq) {
        ObjectPooler* pooler = ObjectPooler::Ins();
        engine::GameObject* go = pooler->GetPooledObject(PoolObjName::VinylTrigger);
        if (auto* burst = go ? go->GetComponent<VinylTrigger>() : nullptr) {
            go->transform()->SetPosition(sq->transform()->position());
            burst->PlayEffect(sq);
        } else if (go) {
            pooler->PutBack(go);
        }
        sq->CheckItemIsNull(false);
    }
    ObjectPooler::Ins()->PutBack(gameObject());
}

void GenVinyl::OnDisable() {
    flying_ = false;
    targetSq.Reset();
    // A piece kept for a vinyl that never landed must not stay out of play.
    if (ItemSimple* piece = reserved_.Get(); piece && piece->turning && piece->gameObject()->activeInHierarchy()) {
        // Cleared before the match check, so that the piece is no longer marked as reserved when
        // its combinations are looked at.
        piece->turning = false;
        piece->CheckCombines();
    }
    reserved_.Reset();
    ReleaseLevelEnd(holdsEnd_, "vinyl");
}

}  // namespace game
