/*
 * Handles an obstacle that gives up one layer for each hit and sends it off as a collect
 * animation, next to a few free helpers, some of which the fan uses too. A hit lowers the count
 * and refreshes the look at once, while counting for the target is left to the animation's end.
 * The number of running animations is tracked on the piece, so a path that starts none has to
 * lower it again and count the layer itself.
 */
#include "match/pieces/obstacles/ObsFrozen.h"

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/anims/BaseCollectAnim.h"

namespace game {

bool LayerFlyTarget(BaseElement& obstacle, int layers, int id) {
    if (obstacle.FlyTargetCount() < layers) return true;
    // The qualified call is needed: a virtual one would come back to ObsFrozen or ObsFan, whose
    // overrides call this helper, and never end.
    return obstacle.BaseElement::CanBeFlyTarget(id);
}

std::vector<engine::SpriteRenderer*> LayerSprites(engine::Transform* root) {
    if (!root) return {};
    return root->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
}

void IconOverCollectEnd(Obstacle& obstacle, TargetItem& target) {
    engine::RectTransform* icon = target.gameObject()->GetComponent<engine::RectTransform>();
    PieceHost::Current().SetWorldTransToMatch(obstacle.collectAnimEndPos.Get(), icon);
}

void ObsFrozen::Register() {
    engine::ComponentRegistry::Register<ObsFrozen>("Match.ObsFrozen");
}

ObsFrozen::ObsFrozen() {
    elementId = ElementID::Frozen;
}

void ObsFrozen::Awake() {
    elementId = ElementID::Frozen;
    srLayers = LayerSprites(layerRoot.Get());
    Obstacle::Awake();
}

void ObsFrozen::OnDestroy() {
    layerRoot.Reset();
    Obstacle::OnDestroy();
}

void ObsFrozen::InitData() {
    playAnimCount = 0;
    // Calls BaseElement directly, past Obstacle's reset, so the count and the look are set here.
    BaseElement::InitData();
    layerCount = obsInfo.layerNum;
    RefreshLayer();
}

void ObsFrozen::SideImpact(int /*elemId*/) {
    DestroyLayer();
}

void ObsFrozen::DestroyBlock(int /*instanceId*/) {
    DestroyLayer();
}

bool ObsFrozen::CanBeFlyTarget(int id) {
    return LayerFlyTarget(*this, layerCount, id);
}

void ObsFrozen::SetUIIconTransform(TargetItem& target) {
    Obstacle::SetUIIconTransform(target);
    IconOverCollectEnd(*this, target);
}

void ObsFrozen::DestroyLayer() {
    if (layerCount <= 0) return;
    const glm::vec3 at = transform()->position();
    --layerCount;
    RefreshLayer();
    // Raised before the animation is fetched; the failure branch below lowers it again, so the
    // number ends where it began.
    SetPlayAnimCount(PlayAnimCount() + 1);
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::JeansCollectAnim) : nullptr;
    BaseCollectAnim* anim = go ? go->GetComponent<BaseCollectAnim>() : nullptr;
    if (!anim) {
        // Counted at once, as the animation's end would.
        LogCtrl::EngineError(std::string("ObsFrozen: pool ") + PoolObjName::JeansCollectAnim +
                             " gives no collect animation");
        if (go) pooler->PutBack(go);
        SetPlayAnimCount(PlayAnimCount() - 1);
        PieceHost::Current().CheckTarget(this, layerCount == 0);
        return;
    }
    // Passes the count from before the hit: the first layer off a piece of three is handed over as
    // 3 while layerCount is already 2.
    anim->PlayCollectAnim(this, at, layerCount + 1);
}

void ObsFrozen::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
}

void ObsFrozen::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    layerRoot = map.Remap(layerRoot);
}

}  // namespace game
