/*
 * Adapts the base collect animation for two obstacle kinds. JeansBCA drives a jump and a drop
 * animator, then uses two chained delays to return itself to the pool; its OnAnimComplete only
 * settles the obstacle, so the end event may arrive before the timer. If it has not, ReturnToPool
 * runs that end first. ShoesBCA keeps the base behaviour and only shifts its depth.
 */
#include "match/pieces/anims/JeansBCA.h"

#include <algorithm>

#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace game {

namespace {

// Seconds between starting the animations and reading their lengths. The same amount is taken off
// the second delay, so the total still matches the longer animation: for lengths 0.8 and 0.6 the
// waits are 0.05 and 0.75.
constexpr float kLengthReadDelay = 0.05f;

// A missing animator counts as length 0, so the other one decides the maximum.
float StateLength(const engine::Animator* anim) {
    return anim ? anim->GetCurrentAnimatorStateInfo(0).length : 0.0f;
}

}  // namespace

void JeansBCA::Register() {
    engine::ComponentRegistry::Register<JeansBCA>("Match.JeansBCA");
}

void JeansBCA::PlayCollectAnim(Obstacle* obs, glm::vec3 pos, int layer) {
    BaseCollectAnim::PlayCollectAnim(obs, pos, layer);
    LuaFramework::SoundManager::PlaySound(SoundKey::jeans_collect, 1.0f);
    if (engine::Transform* part = icon.Get()) {
        glm::vec3 at = part->position();
        // Spreads icons in depth by square: index 12 moves the icon by -0.12 in z, and a missing
        // obstacle or square leaves it in place.
        at.z += -0.01f * static_cast<float>(obs && obs->square ? obs->square->index : 0);
        part->SetPosition(at);
    }
    if (engine::Animator* jump = jumpAnim.Get()) jump->SetTrigger("collect");
    curIndex = layer;
    if (engine::Animator* drop = dropAnim.Get()) {
        if (layer == 4) drop->Play("kuzi_wazi");
        if (layer == 5) drop->Play("kuzi_yaodai");
    }
    PieceHost& host = PieceHost::Current();
    host.PlayParticleEffect(PoolObjName::JeansBrokenEffect, obs ? obs->transform()->position() : pos, 0.0f);
    engine::Ref<JeansBCA> self(this);
    host.DelayCall(kLengthReadDelay, [self] {
        JeansBCA* s = self.Get();
        // The object may have been destroyed or switched off during the wait, in which case the
        // chain stops here.
        if (!s || !s->gameObject()->activeSelf()) return;
        const float longer = std::max(StateLength(s->jumpAnim.Get()), StateLength(s->dropAnim.Get()));
        PieceHost::Current().DelayCall(longer - kLengthReadDelay, [self] {
            if (JeansBCA* j = self.Get(); j && j->gameObject()->activeSelf()) j->ReturnToPool();
        });
    });
}

void JeansBCA::OnAnimComplete() {
    // The pending end is used up even when the obstacle is gone, so a later ReturnToPool does not
    // run it again.
    if (!TakeEnd()) return;
    Obstacle* obs = obstacle.Get();
    if (!obs) return;
    obs->SetPlayAnimCount(obs->PlayAnimCount() - 1);
    obs->collectAnimEndPos = icon;
    // Collecting layer 3 passes false here, and only layer 1 passes true.
    PieceHost::Current().CheckTarget(obs, curIndex == 1);
}

void JeansBCA::Deserialize(const engine::SerializedObject& fields) {
    BaseCollectAnim::Deserialize(fields);
    jumpAnim = fields.ReadComponent<engine::Animator>("jumpAnim");
    dropAnim = fields.ReadComponent<engine::Animator>("dropAnim");
}

void ShoesBCA::Register() {
    engine::ComponentRegistry::Register<ShoesBCA>("Match.ShoesBCA");
}

void ShoesBCA::PlayCollectAnim(Obstacle* obs, glm::vec3 pos, int index) {
    BaseCollectAnim::PlayCollectAnim(obs, pos, index);
    glm::vec3 at = transform()->position();
    // The base call has just set the position to pos, so the shift does not build up when a pooled
    // object is reused. Part 2 ends up 0.2 further along z.
    at.z += static_cast<float>(index) * 0.1f;
    transform()->SetPosition(at);
}

void JeansBCA::OnCloned(const engine::CloneMap& map) {
    BaseCollectAnim::OnCloned(map);
    jumpAnim = map.Remap(jumpAnim);
    dropAnim = map.Remap(dropAnim);
}

}  // namespace game
