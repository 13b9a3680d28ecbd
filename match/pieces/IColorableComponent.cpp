#include "match/pieces/IColorableComponent.h"

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"

namespace game {

void IColorableComponent::Register() {
    engine::ComponentRegistry::Register<IColorableComponent>("Match.IColorableComponent");
}
void IColorableComponent::SetColor(int _color) { color = _color; }
int IColorableComponent::RandomizeColor() { return 0; }
engine::Sprite* IColorableComponent::GetSprite(int /*color*/) const { return nullptr; }
void IColorableComponent::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("spriteCount", spriteCount);
    fields.Read("iconNamePrefix", iconNamePrefix);
}
void IColorableComponent::OnCloned(const engine::CloneMap& map) {
    for (auto& ref : rendererRefs_) ref = map.Remap(ref);
}
void IColorableComponent::Awake() {}
void IColorableComponent::OnDestroy() {
    itemComponent = nullptr;
    spriteRenderers.clear();
}

}  // namespace game
