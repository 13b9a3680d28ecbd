/*
 * Takes a layered box apart hit by hit and settles what leaves the board with it. InitData copies
 * the layer number from obsInfo, picks the gift sprite by status and reports the box to its board.
 * Both kinds of impact then meet in DestroyLayer, which lowers layerCount, redraws, and picks
 * sound and effect from the count that remains. DestroyBehaviour hands a true gift to a pooled
 * collect animation before the base removal, and the fly-target checks read the same layerCount
 * and status.
 */
#include "match/pieces/obstacles/ObsGiftBox.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/anims/BaseCollectAnim.h"
#include "match/pieces/obstacles/ObsFrozen.h"

namespace game {

namespace {

// The sound is held by reference, so it must name a string that outlives the look, as the SoundKey
// entries do; a temporary would dangle.
struct BreakLook {
    const std::string& sound;
    const char* bombEffect;
    const char* sideEffect;
};

// Takes the count after the hit: a box of three layers hit once asks for 2 and gets
// ring_box_break2 with GiftBoxBroken2. Bombs have an effect of their own only at 0 and 1; five or
// more layers left fall to the default.
BreakLook LookFor(int layersLeft) {
    switch (layersLeft) {
        case 0:
            return {SoundKey::ring_box_break1, PoolObjName::GiftBoxBroken4_bomb, PoolObjName::GiftBoxBroken4};
        case 1:
            return {SoundKey::ring_box_break1, PoolObjName::GiftBoxBroken3_bomb, PoolObjName::GiftBoxBroken3};
        case 2:
            return {SoundKey::ring_box_break2, PoolObjName::GiftBoxBroken2, PoolObjName::GiftBoxBroken2};
        case 3:
            return {SoundKey::ring_box_break2, PoolObjName::GiftBoxBroken1, PoolObjName::GiftBoxBroken1};
        case 4:
            return {SoundKey::ring_box_break2, PoolObjName::GiftBoxBroken0, PoolObjName::GiftBoxBroken0};
        default:
            return {SoundKey::ring_box_break1, PoolObjName::GiftBoxBroken1, PoolObjName::GiftBoxBroken1};
    }
}

}  // namespace

void ObsGiftBox::Register() {
    engine::ComponentRegistry::Register<ObsGiftBox>("Match.ObsGiftBox");
}

ObsGiftBox::ObsGiftBox() {
    elementId = ElementID::GiftBox;
}

void ObsGiftBox::Awake() {
    elementId = ElementID::GiftBox;
    srLayers = LayerSprites(layerRoot.Get());
    Obstacle::Awake();
}

void ObsGiftBox::OnDestroy() {
    layerRoot.Reset();
    srGift.Reset();
    Obstacle::OnDestroy();
}

void ObsGiftBox::InitData() {
    playAnimCount = 0;
    BaseElement::InitData();
    layerCount = obsInfo.layerNum;
    RefreshLayer();
    if (engine::SpriteRenderer* gift = srGift.Get())
        gift->sprite = LuaFramework::ResManager::LoadSprite(elemInfo ? elemInfo->atlasName : std::string(),
                                                            IsTrueGift() ? "zuanshi_2" : "zuanshi_1", true);
    // Without a board the box is still drawn but is neither listed nor counted. Status 2 is listed
    // but not counted, since only status 0 is a true gift.
    FieldBoard* board = square ? square->field : nullptr;
    if (!board) return;
    if (obsInfo.status == 2) board->unsureBoxes.push_back(this);
    if (IsTrueGift()) ++board->trueGiftCount;
}

void ObsGiftBox::DestroyBlock(int /*instanceId*/) {
    DestroyLayer(true);
}

void ObsGiftBox::SideImpact(int /*elemId*/) {
    DestroyLayer(false);
}

void ObsGiftBox::DestroyLayer(bool isBomb) {
    // A further hit on an emptied box stops here, so the count can't go below zero and no extra
    // break effect plays.
    if (layerCount <= 0) return;
    const glm::vec3 at = transform()->position();
    --layerCount;
    RefreshLayer();
    if (layerCount > 0 && obsRootAnim) obsRootAnim->Play("destroy", 0, 0.0f);
    const BreakLook look = LookFor(layerCount);
    LuaFramework::SoundManager::PlaySound(look.sound, 1.0f);
    PieceHost::Current().PlayParticleEffect(isBomb ? look.bombEffect : look.sideEffect, at, 0.0f);
}

void ObsGiftBox::DestroyBehaviour() {
    if (IsTrueGift()) {
        // Raised before the animation starts and taken back below if none can be had, so the count
        // doesn't stay up for an animation that isn't running.
        SetPlayAnimCount(PlayAnimCount() + 1);
        ObjectPooler* pooler = ObjectPooler::Ins();
        engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::GiftBoxCollectAnim) : nullptr;
        BaseCollectAnim* anim = go ? go->GetComponent<BaseCollectAnim>() : nullptr;
        if (anim) {
            anim->PlayCollectAnim(this, transform()->position(), -1);
        } else {
            LogCtrl::EngineError(std::string("ObsGiftBox: pool ") + PoolObjName::GiftBoxCollectAnim +
                                 " gives no collect animation");
            // The pooled object goes back unused, and the gift is counted at once because no
            // animation will do it.
            if (go) pooler->PutBack(go);
            SetPlayAnimCount(PlayAnimCount() - 1);
            PieceHost::Current().CheckTarget(this, true);
        }
    }
    Obstacle::DestroyBehaviour();
}

bool ObsGiftBox::CanBeFlyTarget(int id) {
    // A box that isn't a true gift needs at least two layers here: with 1 left it is refused,
    // while a true gift with 1 goes on to the layer rule. The other overload skips this check when
    // collectDown is set.
    if (!IsTrueGift() && layerCount < 2) return false;
    return LayerFlyTarget(*this, layerCount, id);
}

bool ObsGiftBox::CanBeFlyTarget(int flyId, bool collectDown) {
    if (!collectDown) return CanBeFlyTarget(flyId);
    return LayerFlyTarget(*this, layerCount, flyId);
}

void ObsGiftBox::SetUIIconTransform(TargetItem& target) {
    Obstacle::SetUIIconTransform(target);
    IconOverCollectEnd(*this, target);
}

void ObsGiftBox::ShowSprite() {
    RefreshLayer();
}

void ObsGiftBox::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
    srGift = fields.ReadComponent<engine::SpriteRenderer>("srGift");
}

void ObsGiftBox::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    layerRoot = map.Remap(layerRoot);
    srGift = map.Remap(srGift);
}

}  // namespace game
