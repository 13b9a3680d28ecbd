/*
 * Runs an obstacle that has to be hit down faster than it recovers. Both hit handlers end in
 * DestroyLayer, while the round-over message gives a layer back after a quiet turn. The last hit
 * does not remove the piece: it marks the release as pending and holds the cell busy, and the
 * animator's event then frees the cell, launches the flyers and destroys the piece. Disabling,
 * destroying or resetting the fan in between has to give that hold back, so those paths go through
 * FreeReleaseCell.
 */
#include "match/pieces/obstacles/ObsFan.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/FlyFanItem.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/ObsFrozen.h"

namespace game {

namespace {

constexpr int kFullCount = 3;
constexpr const char* kRoundOver = "RoundOver";

}  // namespace

void ObsFan::Register() {
    engine::ComponentRegistry::Register<ObsFan>("Match.ObsFan");
}

ObsFan::ObsFan() {
    elementId = ElementID::Fan;
}

void ObsFan::Awake() {
    elementId = ElementID::Fan;
    roundOver_ = MsgListener::Bind(this, &ObsFan::RoundOver);
    Obstacle::Awake();
    if (obsRootAnim) obsRootAnim->AddEventHandler("OnFanComplete", this, &ObsFan::OnFanComplete);
}

void ObsFan::OnEnable() {
    Obstacle::OnEnable();
    MessageCenter::Add(kRoundOver, roundOver_);
}

void ObsFan::OnDisable() {
    MessageCenter::Remove(kRoundOver, roundOver_);
    // A fan switched off before its animation event has to give the cell back itself, or the
    // cell's effect count would stay one too high. Clearing the flag then makes a late event do
    // nothing.
    FreeReleaseCell();
    releasePending_ = false;
    Obstacle::OnDisable();
}

void ObsFan::OnDestroy() {
    MessageCenter::Remove(kRoundOver, roundOver_);
    FreeReleaseCell();
    for (auto& panel : fanPanels) panel.Reset();
    Obstacle::OnDestroy();
}

void ObsFan::InitData() {
    Obstacle::InitData();
    FreeReleaseCell();
    releasePending_ = false;
    SetLayerCount(kFullCount);
    roundAttacked = false;
    if (obsRootAnim) obsRootAnim->Play("init", 0, 0.0f);
}

void ObsFan::SideImpact(int elemId) {
    Obstacle::SideImpact(elemId);
    DestroyLayer();
}

void ObsFan::DestroyBlock(int instanceId) {
    Obstacle::DestroyBlock(instanceId);
    DestroyLayer();
}

void ObsFan::DestroyLayer() {
    SetLayerCount(layerCount - 1);
    roundAttacked = true;
    if (layerCount < 0) return;
    if (obsRootAnim) obsRootAnim->SetTrigger("add");
    if (layerCount != 0) return;
    // At 0 the fan must stop winding back: the hit flag shields it only for the current turn, and
    // the next quiet one would raise the count to 1 during the release.
    MessageCenter::Remove(kRoundOver, roundOver_);
    releasePending_ = true;
    if (square) {
        square->SetPlayingEffects(square->PlayingEffects() + 1);
        releaseCell_ = engine::Ref<Square>(square);
    }
}

void ObsFan::RoundOver(BaseMsg& /*msg*/) {
    // Two hits in one turn take the fan from 3 to 1. That turn's end only clears the flag, and two
    // quiet turns then bring the count back to 3, where this test stops it.
    if (!roundAttacked && layerCount <= 2) {
        if (obsRootAnim) obsRootAnim->SetTrigger("reduce");
        SetLayerCount(layerCount + 1);
    }
    roundAttacked = false;
}

// Lowers the count on the cell that was raised, not on whatever square is now, and empties the
// reference so that a second call changes nothing.
void ObsFan::FreeReleaseCell() {
    if (Square* sq = releaseCell_.Get()) sq->SetPlayingEffects(sq->PlayingEffects() - 1);
    releaseCell_.Reset();
}

void ObsFan::OnFanComplete() {
    // The animation may end in this event more than once; only the first one after the last hit releases.
    if (!releasePending_) return;
    releasePending_ = false;
    FreeReleaseCell();
    PieceHost& host = PieceHost::Current();
    const glm::vec3 at = transform()->position();
    host.PlayParticleEffect(PoolObjName::FanBroken, at, 0.0f);
    host.CheckObsTarget(static_cast<int>(ElementID::Fan));
    const bool withRug = square && square->IsExistRug();
    ObjectPooler* pooler = ObjectPooler::Ins();
    for (const auto& panel : fanPanels) {
        engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::FlyFan) : nullptr;
        FlyFanItem* flyer = go ? go->GetComponent<FlyFanItem>() : nullptr;
        // A missing flyer costs only its own blade; the loop goes on with the others.
        if (!flyer) {
            LogCtrl::LogError(std::string("fan: pool ") + PoolObjName::FlyFan + " gives no fan fly item");
            if (go) pooler->PutBack(go);
            continue;
        }
        const engine::Transform* from = panel.Get();
        go->transform()->SetPosition(from ? from->position() : at);
        flyer->StartFly(withRug);
    }
    DestroyBehaviour();
}

bool ObsFan::CanBeFlyTarget(int id) {
    return LayerFlyTarget(*this, layerCount, id);
}

void ObsFan::ShowSprite() {
    SetLayerCount(layerCount);
}

void ObsFan::SetUIIconTransform(TargetItem& target) {
    Obstacle::SetUIIconTransform(target);
    IconOverCollectEnd(*this, target);
}

void ObsFan::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    const std::vector<engine::GameObject*> panels = fields.ReadObjects("fanPanels");
    for (std::size_t i = 0; i < panels.size() && i < fanPanels.size(); ++i)
        fanPanels[i] = engine::Ref<engine::Transform>(panels[i] ? panels[i]->transform() : nullptr);
}

void ObsFan::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    for (auto& panel : fanPanels) panel = map.Remap(panel);
}

}  // namespace game
