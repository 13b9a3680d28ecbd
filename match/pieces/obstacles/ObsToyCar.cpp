/*
 * Wears down a boxed car layer by layer and sends it driving when the last layer goes. Side
 * impacts must match the car's own id, direct hits need no match, and both end in DestroyLayer.
 * That method lowers layerCount, refreshes the picture, then plays sound and debris; at zero it
 * starts a pooled ToyCarEffect from values saved before the removal.
 */
#include "match/pieces/obstacles/ObsToyCar.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundManager.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/level/Element.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/effects/SplashParticles.h"
#include "match/pieces/obstacles/ObsFrozen.h"
#include "match/pieces/obstacles/ToyCarEffect.h"

namespace game {

namespace {

constexpr int kToyCar = static_cast<int>(ElementID::ToyCar);

std::string Atlas(const Element* info) {
    return info ? info->atlasName : std::string();
}

}  // namespace

void ObsToyCar::Register() {
    engine::ComponentRegistry::Register<ObsToyCar>("Match.ObsToyCar");
}

ObsToyCar::ObsToyCar() {
    elementId = ElementID::ToyCar;
}

void ObsToyCar::Awake() {
    elementId = ElementID::ToyCar;
    // Collected anew from layerRoot, so that reference must already point into this object when
    // Awake runs.
    srLayers.clear();
    if (engine::Transform* root = layerRoot.Get())
        srLayers = root->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false);
    Obstacle::Awake();
}

void ObsToyCar::OnDestroy() {
    layerRoot.Reset();
    srCar.Reset();
    Obstacle::OnDestroy();
}

void ObsToyCar::InitData() {
    playAnimCount = 0;
    BaseElement::InitData();
    layerCount = obsInfo.layerNum;
    RefreshLayer();
    // The last three digits of the id are the colour, counted from 1, while colorIndex counts from
    // 0. An id ending in 003 gives colour 3 and colorIndex 2, and with direction 1 the sprite
    // "car_3_2".
    const int colour = obsInfo.incId % 1000;
    colorIndex = colour - 1;
    const std::string atlas = Atlas(elemInfo);
    const std::string suffix = std::to_string(colour) + "_";
    if (engine::SpriteRenderer* car = srCar.Get())
        car->sprite =
            LuaFramework::ResManager::LoadSprite(atlas, "car_" + suffix + std::to_string(obsInfo.direction + 1), true);
    // Box pictures are numbered from 1 in the order of srLayers, with 3 at most; for colour 3 the
    // first is "carBox_3_1".
    for (std::size_t i = 0; i < srLayers.size() && i < 3; ++i)
        if (engine::SpriteRenderer* box = srLayers[i])
            box->sprite = LuaFramework::ResManager::LoadSprite(atlas, "carBox_" + suffix + std::to_string(i + 1), true);
}

void ObsToyCar::SideImpact(int elemId) {
    // A neighbour with another id leaves the car untouched, before the base impact runs.
    if (elemId != obsInfo.incId) return;
    Obstacle::SideImpact(elemId);
    DestroyLayer();
}

bool ObsToyCar::CanBeFlyTarget(int id) {
    return LayerFlyTarget(*this, layerCount, id);
}

void ObsToyCar::DestroyBlock(int /*instanceId*/) {
    DestroyLayer();
}

void ObsToyCar::DestroyBehaviour() {
    // Counts one unit for the whole car, not one per layer.
    PieceHost::Current().CheckObsTarget(kToyCar);
    Obstacle::DestroyBehaviour();
}

void ObsToyCar::DestroyLayer() {
    // Further hits on a car with no layers left must not start a second run.
    if (layerCount <= 0) return;
    // The removal at 0 takes the car off its cell: keep what the run needs.
    Square* cell = square;
    const glm::vec3 at = transform()->position();
    const bool onRug = cell && cell->IsExistRug();
    --layerCount;
    RefreshLayer();
    // A car of 3 layers plays "car_box1" on its first hit and "car_box2" on the other two.
    LuaFramework::SoundManager::PlaySound(layerCount == 2 ? "car_box1" : "car_box2", 1.0f);
    ObjectPooler* pooler = ObjectPooler::Ins();
    if (!pooler) return;
    // The debris number rises as the layers fall: 2 left gives 1, 1 left gives 2 and 0 left gives
    // 3.
    const std::string debris = "ToyCar_sui_" + std::to_string(3 - layerCount);
    if (engine::GameObject* go = pooler->GetPooledObject(debris)) {
        go->transform()->SetPosition(at);
        if (auto* splash = go->GetComponent<SplashParticles>()) splash->SetColor(colorIndex);
    }
    // The car stays where it is until its last layer is gone.
    if (layerCount != 0) return;
    engine::GameObject* go = pooler->GetPooledObject(PoolObjName::ToyCarLineEffect);
    ToyCarEffect* run = go ? go->GetComponent<ToyCarEffect>() : nullptr;
    if (!run) {
        LogCtrl::EngineError(std::string("ObsToyCar: pool ") + PoolObjName::ToyCarLineEffect + " gives no car run");
        // The object cannot play a run, so it is returned to the pool rather than left lying
        // active.
        if (go) pooler->PutBack(go);
        return;
    }
    go->transform()->SetPosition(at);
    // `cell` and `onRug` are the values from before the layer was taken; `square` may no longer
    // hold the cell here.
    run->PlayEffect(cell, colorIndex, obsInfo.direction, onRug);
    LuaFramework::SoundManager::PlaySound("car_move", 1.0f);
}

void ObsToyCar::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
    srCar = fields.ReadComponent<engine::SpriteRenderer>("srCar");
}

void ObsToyCar::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    // srLayers is not remapped here; Awake fills it from this root.
    layerRoot = map.Remap(layerRoot);
    srCar = map.Remap(srCar);
}

}  // namespace game
