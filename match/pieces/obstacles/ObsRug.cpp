/*
 * Lays a rug on its cell and ties it to the rugs around it. The board's initComplete flag picks
 * one of two paths: a rug of the starting layout is handed to the board, while one laid during
 * play links itself, counts and stays hidden until a delayed call shows it and tells its
 * neighbours.
 */
#include "match/pieces/obstacles/ObsRug.h"

#include "core/pools/PoolObjName.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"

namespace game {

void ObsRug::Register() {
    engine::ComponentRegistry::Register<ObsRug>("Match.ObsRug");
}

ObsRug::ObsRug() {
    elementId = ElementID::Rug;
}

void ObsRug::Awake() {
    elementId = ElementID::Rug;
    ConnectedObstacle::Awake();
}

void ObsRug::InitData() {
    ConnectedObstacle::InitData();
    layerCount = obsInfo.layerNum;
    ConnectedObstacle::RefreshLayer();
    ShowSprite();
}

void ObsRug::AddObstacleToSquare() {
    if (!square) return;
    square->rug = this;
    FieldBoard* board = square->field;
    if (!board || !board->initComplete) {
        if (board) board->AddConnectObs(this);
        return;
    }
    InitAroundCarpet();
    PieceHost& host = PieceHost::Current();
    host.CheckObsTarget(IdOf(ElementID::Rug));
    HideSprite();
    host.PlayParticleEffect(PoolObjName::CreateRug, transform()->position(), 0.0f);
    // The delayed call holds a Ref, not `this`, so it can find out that the rug has gone.
    engine::Ref<ObsRug> self(this);
    host.DelayCall(kShowDelay, [self] {
        ObsRug* rug = self.Get();
        // Gone back to its pool with the board meanwhile.
        if (!rug || !rug->square || !rug->gameObject()->activeInHierarchy()) return;
        rug->ShowSprite();
        const auto around = rug->aroundCarpets;
        // Slots number a 3x3 block row by row, so 8 - i is the opposite slot: a neighbour in this
        // rug's slot 1 records this rug in its slot 7.
        for (int i = 0; i < 9; ++i)
            if (ConnectedObstacle* n = around[static_cast<std::size_t>(i)]) n->AddAroundCarpet(rug, 8 - i, true);
    });
}

ConnectedObstacle* ObsRug::IsConnectable(Square* arSquare) {
    return arSquare ? dynamic_cast<ConnectedObstacle*>(arSquare->rug) : nullptr;
}

}  // namespace game
