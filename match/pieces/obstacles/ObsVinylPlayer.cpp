/*
 * Takes a vinyl player through its hits and gives each one its own reaction. DestroyBlock passes a
 * hit to DestroyLayer, which lowers layerCount and branches on what is left. RefreshLayer is empty
 * here, so the base neither limits the count to its sprite list nor removes the piece at zero; the
 * last branch of DestroyLayer calls the removal itself. InitData puts back the count and the box
 * that the hits changed, which readies the object for another use.
 */
#include "match/pieces/obstacles/ObsVinylPlayer.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/GenVinyl.h"
#include "match/pieces/obstacles/ObsFrozen.h"

namespace game {

namespace {

constexpr int kVinylPlayer = static_cast<int>(ElementID::VinylPlayer);
constexpr int kHits = 3;

}  // namespace

void ObsVinylPlayer::Register() {
    engine::ComponentRegistry::Register<ObsVinylPlayer>("Match.ObsVinylPlayer");
}

ObsVinylPlayer::ObsVinylPlayer() {
    elementId = ElementID::VinylPlayer;
}

void ObsVinylPlayer::Awake() {
    elementId = ElementID::VinylPlayer;
    Obstacle::Awake();
}

void ObsVinylPlayer::OnDestroy() {
    srBox.Reset();
    obsInfo = ObstacleInfo{};
    Obstacle::OnDestroy();
}

void ObsVinylPlayer::InitData() {
    playAnimCount = 0;
    BaseElement::InitData();
    // Set after the base setup, so that three stands whatever count that step left.
    layerCount = kHits;
    if (engine::SpriteRenderer* box = srBox.Get()) box->enabled = true;
}

void ObsVinylPlayer::SetUIIconTransform(TargetItem& target) {
    Obstacle::SetUIIconTransform(target);
    IconOverCollectEnd(*this, target);
}

bool ObsVinylPlayer::CanBeFlyTarget(int id) {
    return LayerFlyTarget(*this, layerCount, id);
}

void ObsVinylPlayer::ShowSprite() {
    RefreshLayer();
}

void ObsVinylPlayer::RefreshLayer() {}

void ObsVinylPlayer::DestroyBlock(int /*instanceId*/) {
    DestroyLayer();
}

void ObsVinylPlayer::DestroyLayer() {
    // A hit that comes after the last layer went stops here; otherwise the count would fall below
    // zero.
    if (layerCount <= 0) return;
    --layerCount;
    RefreshLayer();
    const glm::vec3 at = transform()->position();
    PieceHost& host = PieceHost::Current();
    switch (layerCount) {
        case 2:
            if (engine::SpriteRenderer* box = srBox.Get()) box->enabled = false;
            host.PlayParticleEffect(PoolObjName::VinylBoxBroken, at, 0.0f);
            break;
        case 1:
            if (obsRootAnim) obsRootAnim->SetTrigger("start");
            break;
        case 0:
            host.PlayParticleEffect(PoolObjName::VinylPlayerBroken, at, 0.0f);
            // The vinyl is made before the removal, because it starts at this object's position
            // and DestroyBehaviour hands the object back to the pool.
            CreateVinyl();
            Obstacle::DestroyBehaviour();
            PieceHost::Current().CheckObsTarget(kVinylPlayer);
            break;
        default:
            break;
    }
}

void ObsVinylPlayer::CreateVinyl() {
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::GenVinyl) : nullptr;
    GenVinyl* vinyl = go ? go->GetComponent<GenVinyl>() : nullptr;
    if (!vinyl) {
        LogCtrl::EngineError(std::string("ObsVinylPlayer: pool ") + PoolObjName::GenVinyl + " gives no vinyl");
        // An object without a GenVinyl goes straight back, or the pool would lose it. A non-null
        // go implies that pooler is set.
        if (go) pooler->PutBack(go);
        return;
    }
    // Placed before FindTarget, so that the search and the flight begin at the player.
    go->transform()->SetPosition(transform()->position());
    vinyl->FindTarget();
}

void ObsVinylPlayer::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    srBox = fields.ReadComponent<engine::SpriteRenderer>("srBox");
}

void ObsVinylPlayer::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    srBox = map.Remap(srBox);
}

}  // namespace game
