/*
 * Runs one small flyer from launch to impact, with IFindTarget choosing the cell and starting the
 * flight. StartFly clears the finder and starts a coroutine that asks for a cell, waits for it and
 * sends the flyer off; AttackTarget then makes the hit, pools the object and reports the end.
 * Reservations are held under the instance id and dropped both on impact and when the object is
 * disabled.
 */
#include "match/pieces/FlyFanItem.h"

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/TrailRenderer.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/BoardObstacle.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/IFindTarget.h"
#include "match/pieces/PieceHost.h"

namespace game {

void FlyFanItem::Register() {
    engine::ComponentRegistry::Register<FlyFanItem>("Match.FlyFanItem");
}

void FlyFanItem::Awake() {
    findTargetCom = gameObject()->GetComponent<IFindTarget>();
    if (!findTargetCom) findTargetCom = gameObject()->AddComponent<IFindTarget>();
    findTargetCom->flyItem = this;
    trails = gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true);
}

void FlyFanItem::OnDisable() {
    Flying = false;
    RemoveFlyInstanceId();
}

void FlyFanItem::OnDestroy() {
    // The finder holds a plain pointer back to this piece, set in Awake, which would dangle after
    // destruction.
    if (findTargetCom) findTargetCom->flyItem = nullptr;
}

int FlyFanItem::FlyId() const {
    return GetInstanceID();
}

void FlyFanItem::StartFly(bool withRug) {
    spreadable = withRug;
    Flying = true;
    // Old target data must go before the coroutine starts, or its wait loop could take the last
    // flight's cell.
    if (findTargetCom) findTargetCom->ClearData();
    StartCoroutine(IStartFly());
}

engine::Routine FlyFanItem::IStartFly() {
    if (!findTargetCom) co_return;
    findTargetCom->SelectTargetByRule(FlyId(), IdOf(ElementID::NormalStart));
    while (!findTargetCom->targetData.selectSquare.Get()) co_await engine::NextFrame{};
    findTargetCom->DoFlyToTarget(findTargetCom->targetData.selectSquare.Get());
}

void FlyFanItem::AttackTarget(Square* selectSquare) {
    if (!gameObject()->activeInHierarchy()) {
        LogCtrl::Log("something wrong");
        return;
    }
    if (!findTargetCom) return;
    // The target may have become invalid during the flight. The flyer is then sent on with Flying
    // still true and hits nothing yet.
    if (!findTargetCom->IsTargetValid()) {
        findTargetCom->FlyToTarget();
        return;
    }
    Flying = false;
    PieceHost& host = PieceHost::Current();
    if (selectSquare) {
        // The item is counted before DestroyItem, while the cell still holds it.
        if (selectSquare->IsItemTop() && selectSquare->Item()) host.AddCleanNum(selectSquare->Item(), false, nullptr);
        host.PlayParticleEffect("Fan_zha", selectSquare->transform()->position(), 0.0f);
        selectSquare->DestroyItem(-1, spreadable);
    }
    LuaFramework::SoundManager::PlaySound(SoundKey::rocket_hit);
    RemoveFlyInstanceId();
    ObjectPooler::Ins()->PutBack(gameObject());
    AttackOverCall();
}

void FlyFanItem::DestroyItem() {
    // Clearing the trails keeps the pooled flyer from drawing its old streak on its next use.
    for (engine::TrailRenderer* trail : trails) trail->Clear();
    ObjectPooler::Ins()->PutBack(gameObject());
}

void FlyFanItem::AttackOverCall() {
    if (findTargetCom) findTargetCom->FinishFlight("flyfan");
}

void FlyFanItem::RemoveFlyInstanceId() {
    IFindTarget::DropReservations(FlyId());
}

}  // namespace game
