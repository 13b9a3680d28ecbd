/*
 * Shows one hop of a random note and ends it with a matching firework. PlayEffect places the
 * object, restarts the animation and picks the pictures; the animation's completion event then
 * calls OnAnimComplete, which pools the object. The chosen index links the two, as it names both
 * the sprites and the firework.
 */
#include "match/pieces/obstacles/PianoSymbol.h"

#include <string>

#include "core/pools/ObjectPooler.h"
#include "core/resources/ResManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/level/AtlasName.h"
#include "match/pieces/PieceHost.h"

namespace game {

void PianoSymbol::Register() {
    engine::ComponentRegistry::Register<PianoSymbol>("Match.PianoSymbol");
}

void PianoSymbol::Awake() {
    // A reference set in the template wins; the object's own animator is only the fallback.
    if (!anim.Get()) anim = gameObject()->GetComponent<engine::Animator>();
    if (engine::Animator* a = anim.Get()) a->AddEventHandler("OnAnimComplete", this, &PianoSymbol::OnAnimComplete);
}

int PianoSymbol::PlayEffect(glm::vec3 pos) {
    transform()->SetPosition(pos);
    if (engine::Animator* a = anim.Get()) a->Play("yinfu_tiao", 0, 0.0f);
    // The upper bound is exclusive, so this draws 1 to 4. The value returned below follows from
    // it: 1 gives 2, 2 gives 3, 3 gives 1 and 4 gives 2.
    index = engine::Random::Range(1, 5);
    const std::string name = "symbol_" + std::to_string(index);
    if (engine::SpriteRenderer* r = srSymbol.Get())
        r->sprite = LuaFramework::ResManager::LoadSprite(AtlasName::Items, name, true);
    if (engine::SpriteRenderer* r = srSymbolShadow.Get())
        r->sprite = LuaFramework::ResManager::LoadSprite(AtlasName::Items, name + "_shadow", true);
    return index % 3 + 1;
}

void PianoSymbol::OnAnimComplete() {
    const engine::SpriteRenderer* r = srSymbol.Get();
    // Read before the object is pooled, so the firework appears where the note ended. Without a
    // note sprite the root's position serves.
    const glm::vec3 at = r ? r->transform()->position() : transform()->position();
    if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(gameObject());
    PieceHost::Current().PlayParticleEffect("yinfu_yanhua_0" + std::to_string(index), at, 0.0f);
}

void PianoSymbol::Deserialize(const engine::SerializedObject& fields) {
    srSymbol = fields.ReadComponent<engine::SpriteRenderer>("srSymbol");
    srSymbolShadow = fields.ReadComponent<engine::SpriteRenderer>("srSymbolShadow");
    anim = fields.ReadComponent<engine::Animator>("anim");
}

void PianoSymbol::OnCloned(const engine::CloneMap& map) {
    srSymbol = map.Remap(srSymbol);
    srSymbolShadow = map.Remap(srSymbolShadow);
    anim = map.Remap(anim);
}

}  // namespace game
