/*
 * Shows a numbered cheer sprite next to a square and gives the object back to its pool when the
 * animator reports the end. PlayEffect only places the object and picks the picture; the animation
 * itself is not started here.
 */
#include "match/pieces/anims/CheerEffect.h"

#include <string>

#include "core/pools/ObjectPooler.h"
#include "core/resources/ResManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/level/AtlasName.h"

namespace game {

void CheerEffect::Register() {
    engine::ComponentRegistry::Register<CheerEffect>("Match.CheerEffect");
}

void CheerEffect::Awake() {
    if (auto* a = gameObject()->GetComponent<engine::Animator>())
        a->AddEventHandler("OnAnimComplete", this, &CheerEffect::OnAnimComplete);
}

void CheerEffect::PlayEffect(Square* square, int spriteIndex) {
    // Without a square the object stays where it was, but the sprite is still changed.
    if (square) {
        const glm::vec3 at = square->transform()->position();
        // A square at y 3.0 puts the text at 2.0 when its row is 0 and at 4.0 on another row; x
        // and z are kept.
        transform()->SetPosition({at.x, at.y + (square->row == 0 ? -1.0f : 1.0f), at.z});
    }
    if (engine::SpriteRenderer* r = srCheer.Get())
        r->sprite =
            LuaFramework::ResManager::LoadSprite(AtlasName::MatchOthers, "cheer_" + std::to_string(spriteIndex), true);
}

void CheerEffect::OnAnimComplete() {
    if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(gameObject());
}

void CheerEffect::Deserialize(const engine::SerializedObject& fields) {
    srCheer = fields.ReadComponent<engine::SpriteRenderer>("srCheer");
}

void CheerEffect::OnCloned(const engine::CloneMap& map) {
    srCheer = map.Remap(srCheer);
}

}  // namespace game
