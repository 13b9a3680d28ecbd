#include "match/pieces/Item.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace game {

void Item::Register() { engine::ComponentRegistry::Register<Item>("Match.Item"); }

void Item::SetFalling(bool value) {
    falling = value;
    if (!value) StopFallingCallByValue();
}

void Item::InitData(int elemId, bool /*isFromEnterPoint*/) {
    StopAllCoroutines();
    NextType = static_cast<ElementID>(elemId);
    isBoonusBomb = false;
    locked = false;
    triggered = false;
    falling = false;
    fallSpeed = 0.0f;
    isDoingFall = false;
    destroying = false;
    turning = false;
    sliding = false;
    partOfBomb = false;
    canBePooled = true;
}

void Item::Deserialize(const engine::SerializedObject& fields) {
    BoardItem::Deserialize(fields);
    fields.Read("canBePooled", canBePooled);
}

}  // namespace game
