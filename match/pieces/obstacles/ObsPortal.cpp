/*
 * Links two cells into a portal while obstacles are put on the board. The entrance does the work:
 * it finds the exit cell from its record, marks its own cell, then takes an exit object from the
 * pool and hands it both cells through SetPortalExit. After that each end can be reached from its
 * cell, and the exit also knows the entrance cell.
 */
#include "match/pieces/obstacles/ObsPortal.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/SpriteMask.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"

namespace game {

namespace {

// Masks of an upper row draw over those of lower rows.
void SortMask(engine::SpriteMask* mask, int row) {
    if (!mask) return;
    // Row 0 gets the range 0 to 10 and row 1 gets -10 to 0, so the ranges of neighbouring rows
    // meet without overlapping.
    mask->frontSortingOrder = 10 - 10 * row;
    mask->backSortingOrder = -10 * row;
}

}  // namespace

void ObsPortalExit::Register() {
    engine::ComponentRegistry::Register<ObsPortalExit>("Match.ObsPortalExit");
}

ObsPortalExit::ObsPortalExit() {
    elementId = ElementID::Portal;
}

void ObsPortalExit::Awake() {
    elementId = ElementID::Portal;
    Obstacle::Awake();
}

// `exit` is dereferenced and must not be null; `enter` is just stored.
void ObsPortalExit::SetPortalExit(Square* enter, Square* exit) {
    enterSquare = enter;
    square = exit;
    exit->isPortalExit = true;
    exit->obsPortalExit = this;
    transform()->SetPosition(exit->transform()->position());
    SortMask(exitMask.Get(), exit->row);
}

void ObsPortalExit::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    exitMask = fields.ReadComponent<engine::SpriteMask>("exitMask");
}

void ObsPortalExit::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    // Points the clone at its own mask; with the source's reference kept, SetPortalExit would sort
    // the source's mask instead.
    exitMask = map.Remap(exitMask);
}

void ObsPortalEnterance::Register() {
    engine::ComponentRegistry::Register<ObsPortalEnterance>("Match.ObsPortalEnterance");
}

ObsPortalEnterance::ObsPortalEnterance() {
    elementId = ElementID::Portal;
}

void ObsPortalEnterance::Awake() {
    elementId = ElementID::Portal;
    Obstacle::Awake();
}

void ObsPortalEnterance::AddObstacleToSquare() {
    if (!square) return;
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    Square* exit = board ? board->GetSquare(obsInfo.exitCId) : nullptr;
    // A cell that leads to itself is refused like a missing one. Both cases return before a flag
    // is set, so this call leaves the cell unmarked.
    if (!exit || exit == square) {
        LogCtrl::EngineError("portal at cell " + std::to_string(square->index) + ": no exit cell " +
                             std::to_string(obsInfo.exitCId));
        return;
    }
    square->isPortalEnterance = true;
    square->obsPortalEnterance = this;
    exitSquare = exit;
    SortMask(enterMask.Get(), square->row);
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler->GetPooledObject(PoolObjName::PortalExit);
    ObsPortalExit* portalExit = go ? go->GetComponent<ObsPortalExit>() : nullptr;
    if (!portalExit) {
        // The fall still goes through; only the exit's picture is missing.
        LogCtrl::EngineError(std::string("portal: pool ") + PoolObjName::PortalExit + " gives no portal exit");
        // Just the flag is set on this path, not `obsPortalExit`, so code that reads the flag must
        // still check the pointer.
        exit->isPortalExit = true;
        return;
    }
    portalExit->SetPortalExit(square, exit);
}

void ObsPortalEnterance::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    enterMask = fields.ReadComponent<engine::SpriteMask>("enterMask");
}

void ObsPortalEnterance::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    enterMask = map.Remap(enterMask);
}

}  // namespace game
