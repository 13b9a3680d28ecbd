/*
 * Peels a vase layer by layer and breaks it when none is left. Each accepted hit runs ILayer,
 * which lowers the count through SetLayerCount and so updates the sprites as well.
 */
#include "match/pieces/collectibles/ItemVase.h"

#include <algorithm>
#include <string>

#include "core/pools/PoolObjName.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/ObsFrozen.h"

namespace game {

void ItemVase::Register() {
    engine::ComponentRegistry::Register<ItemVase>("Match.ItemVase");
}

void ItemVase::Awake() {
    elementId = ElementID::Vase;
    // Must be filled before SetLayerCount runs, because the count is capped by the number of
    // sprites; an empty list would cap it at 0.
    srLayers = LayerSprites(layerRoot.Get());
    DropItem::Awake();
}

void ItemVase::OnDestroy() {
    srLayers.clear();
    layerRoot.Reset();
    DropItem::OnDestroy();
}

// With three sprites, a value of 5 is stored as 3, and a value of 1 leaves only the first sprite
// on.
void ItemVase::SetLayerCount(int value) {
    layerCount = std::min(static_cast<int>(srLayers.size()), value);
    for (std::size_t i = 0; i < srLayers.size(); ++i)
        if (engine::SpriteRenderer* sr = srLayers[i]) sr->enabled = static_cast<int>(i) < layerCount;
}

void ItemVase::InitData() {
    DropItem::InitData();
    SetLayerCount(defalutLayerCount);
}

void ItemVase::SideImpact(int /*elemId*/) {
    DestroyItem(true, false);
}

void ItemVase::DestroyCor(bool /*isBombArea*/, bool attacked) {
    if (!destroying && !attacked) StartCoroutine(ILayer());
}

// With two layers, the first hit leaves one and ends at the early return, so destroying stays
// false and the vase can be hit again. The second reaches 0, sets destroying, reports the target
// once and removes the piece after the wait.
engine::Routine ItemVase::ILayer() {
    SetLayerCount(layerCount - 1);
    const int n = engine::Random::Range(1, 4);
    PieceHost& host = PieceHost::Current();
    if (layerCount > 0) {
        LuaFramework::SoundManager::PlaySound("obs_71_" + std::to_string(n), 1.0f);
        host.PlayParticleEffect(PoolObjName::VaseEffect2, transform()->position(), 0.0f);
        if (anim) anim->SetTrigger("destroy");
        co_return;
    }
    LuaFramework::SoundManager::PlaySound("obs_72_" + std::to_string(n), 1.0f);
    destroying = true;
    host.CheckObsTarget(IdOf(ElementID::Vase));
    host.PlayParticleEffect(PoolObjName::VaseEffect1, transform()->position(), 0.0f);
    co_await engine::WaitForSeconds{host.Tuning().eliminateTime};
    DestroyBehaviour();
}

void ItemVase::Deserialize(const engine::SerializedObject& fields) {
    DropItem::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
}

void ItemVase::OnCloned(const engine::CloneMap& map) {
    DropItem::OnCloned(map);
    layerRoot = map.Remap(layerRoot);
}

}  // namespace game
