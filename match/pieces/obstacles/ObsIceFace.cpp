/*
 * Breaks a one-hit obstacle and puts a new piece in its cell. DestroyBlock runs DestroyLayer for
 * the effect and the base removal, then ChangeType, which has the cell make the piece and holds on
 * to the cell until a delayed call lets the piece fall. The destroyed flag, reset by InitData,
 * keeps further hits from repeating this.
 */
#include "match/pieces/obstacles/ObsIceFace.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/PoolObjName.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/Square.h"
#include "match/pieces/PieceHost.h"

namespace game {

void ObsIceFace::Register() {
    engine::ComponentRegistry::Register<ObsIceFace>("Match.ObsIceFace");
}

ObsIceFace::ObsIceFace() {
    elementId = ElementID::IceFace;
}

void ObsIceFace::Awake() {
    elementId = ElementID::IceFace;
    NextType = ElementID::FaceMask;
    Obstacle::Awake();
}

void ObsIceFace::InitData() {
    playAnimCount = 0;
    destroyed = false;
    BaseElement::InitData();
}

void ObsIceFace::DestroyBlock(int /*instanceId*/) {
    if (destroyed) return;
    destroyed = true;
    // Kept across the removal and put back, because ChangeType needs the cell even if the removal
    // cleared it.
    Square* cell = square;
    DestroyLayer();
    square = cell;
    ChangeType();
}

void ObsIceFace::DestroyLayer() {
    PieceHost::Current().PlayParticleEffect(PoolObjName::IceBoxBroken, transform()->position(), 0.0f);
    DestroyBehaviour();
}

void ObsIceFace::ChangeType() {
    Square* cell = square;
    if (!cell) return;
    if (cell->Item()) {
        // The cell's own piece stays; a second one would be lost under it.
        LogCtrl::EngineError("ObsIceFace: cell " + std::to_string(cell->index) +
                             " still holds a piece; no face mask is made");
        square = nullptr;
        return;
    }
    BoardItem* mask = cell->GenItem(static_cast<int>(NextType), false, false);
    if (!mask) {
        square = nullptr;
        return;
    }
    mask->transform()->SetPosition(transform()->position());
    // References instead of raw pointers, as either object may be gone when the delay ends. On
    // this path square is let go only then; the failing paths above clear it at once.
    engine::Ref<BoardItem> piece(mask);
    engine::Ref<ObsIceFace> self(this);
    PieceHost::Current().DelayCall(PieceHost::Current().Tuning().obsDestroyDelay, [piece, self] {
        if (BoardItem* p = piece.Get()) p->CheckFallingDown(0.0f);
        if (ObsIceFace* s = self.Get()) s->square = nullptr;
    });
}

bool ObsIceFace::CanBeFlyTarget(int flyId) {
    return flyBombIds.empty() || BaseElement::CanBeFlyTarget(flyId);
}

}  // namespace game
