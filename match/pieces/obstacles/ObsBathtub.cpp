/*
 * Turns a cell into a collection port and serves the pieces collected there. AddObstacleToSquare
 * sets the two links on the cell and skips the base version, and PlayPowderCollectAnim borrows an
 * effect from the pool for the piece handed in.
 */
#include "match/pieces/obstacles/ObsBathtub.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/anims/PowderCollect.h"

namespace game {

void ObsBathtub::Register() {
    engine::ComponentRegistry::Register<ObsBathtub>("Match.ObsBathtub");
}

ObsBathtub::ObsBathtub() {
    elementId = ElementID::Bathtub;
}

void ObsBathtub::AddObstacleToSquare() {
    if (!square) return;
    square->isCollectionPort = true;
    square->bathtub = this;
}

bool ObsBathtub::PlayPowderCollectAnim(Item* item) {
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::FenpuEffect) : nullptr;
    PowderCollect* powder = go ? go->GetComponentInChildren<PowderCollect>(true) : nullptr;
    if (!powder) {
        LogCtrl::EngineError(std::string("ObsBathtub: pool ") + PoolObjName::FenpuEffect + " gives no powder");
        // An object that came out of the pool without a PowderCollect is handed back, or it would
        // stay checked out. A non-null go implies a non-null pooler, so no second check is needed.
        if (go) pooler->PutBack(go);
        return false;
    }
    powder->PlayAnim(item);
    return true;
}

void ObsBathtub::SetUIIconTransform(TargetItem& target) {
    Obstacle::SetUIIconTransform(target);
    engine::Transform* t = target.transform();
    t->SetPosition(t->position() - glm::vec3(0.0f, 0.5f, 0.0f));
}

}  // namespace game
