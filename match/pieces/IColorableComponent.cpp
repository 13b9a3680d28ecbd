/*
 * Keeps a piece's colour index and paints the matching atlas sprite onto its renderers. Renderer
 * references are read as handles by Deserialize, redirected on a clone by OnCloned and turned into
 * plain pointers by Awake, so SetColor reaches renderers after Awake has run.
 */
#include "match/pieces/IColorableComponent.h"

#include "core/resources/ResManager.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "match/board/BoardHost.h"
#include "match/level/AtlasName.h"
#include "match/level/ElementID.h"
#include "match/level/SeededRandom.h"
#include "match/pieces/Item.h"

namespace game {

namespace {}  // namespace

void IColorableComponent::Register() {
    engine::ComponentRegistry::Register<IColorableComponent>("Match.IColorableComponent");
}

void IColorableComponent::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("color", color);
    fields.Read("spriteCount", spriteCount);
    fields.Read("iconNamePrefix", iconNamePrefix);
    rendererRefs_.clear();
    for (engine::GameObject* go : fields.ReadObjects("spriteRenderers"))
        if (auto* r = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr) rendererRefs_.emplace_back(r);
}

void IColorableComponent::OnCloned(const engine::CloneMap& map) {
    for (auto& ref : rendererRefs_) ref = map.Remap(ref);
}

void IColorableComponent::Awake() {
    itemComponent = gameObject()->GetComponent<Item>();
    spriteRenderers.clear();
    for (const auto& ref : rendererRefs_)
        if (engine::SpriteRenderer* r = ref.Get()) spriteRenderers.push_back(r);
    if (spriteRenderers.empty())
        if (auto* own = gameObject()->GetComponent<engine::SpriteRenderer>()) spriteRenderers.push_back(own);
}

void IColorableComponent::OnDestroy() {
    itemComponent = nullptr;
    spriteRenderers.clear();
}

void IColorableComponent::SetColor(int _color) {
    if (_color < 0 || _color >= spriteCount) _color = RandomizeColor();
    // The sprite below is chosen from the stored colour, not from the argument. A rainbow, or a
    // component whose item is not set, therefore keeps and redraws its old colour.
    if (itemComponent && itemComponent->elementIntId != IdOf(ElementID::Rainbow)) color = _color;
    engine::Sprite* sprite = GetSprite(color);
    for (engine::SpriteRenderer* r : spriteRenderers)
        if (r) r->sprite = engine::Ref<engine::Sprite>(sprite);
}

int IColorableComponent::RandomizeColor() {
    // An empty range yields 0 without a draw, so the level's sequence does not advance.
    if (spriteCount <= 0) return 0;
    return BoardHost::Current().LevelRandom().Next(0, spriteCount);
}

engine::Sprite* IColorableComponent::GetSprite(int index) const {
    int n = index + 1;
    // Sprite names count from 1: index 5 gives suffix 6, while with spriteCount 6 an index of 6
    // becomes 7 and falls back to 1.
    if (n < 1 || n > spriteCount) n = 1;
    return LuaFramework::ResManager::LoadSprite(AtlasName::Items, iconNamePrefix + std::to_string(n), true);
}

}  // namespace game
