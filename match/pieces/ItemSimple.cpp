#include "match/pieces/ItemSimple.h"

#include "engine/ComponentRegistry.h"
#include "engine/SerializedObject.h"

namespace game {

void ItemSimple::Register() { engine::ComponentRegistry::Register<ItemSimple>("Match.ItemSimple"); }
void ItemSimple::Awake() {
    isNormalItem = true;
    Item::Awake();
}
void ItemSimple::InitData() { Item::InitData(); }
bool ItemSimple::DoClick() { return Item::DoClick(); }
void ItemSimple::ChangeColor() { Item::ChangeColor(); }
void ItemSimple::SwitchCor(Square* /*arSquare*/) {}
void ItemSimple::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {}
void ItemSimple::PlayDestroyAnim(int /*layer*/) {}
void ItemSimple::ShowVinyl() {}
void ItemSimple::ShowVinylTriggerEffect() {}
void ItemSimple::ShowDestroyParticle(bool /*isDouble*/) {}
void ItemSimple::Update() { Item::Update(); }
engine::Routine ItemSimple::IDestroy(bool /*isBombArea*/) { co_return; }
void ItemSimple::Deserialize(const engine::SerializedObject& fields) { Item::Deserialize(fields); }

}  // namespace game
