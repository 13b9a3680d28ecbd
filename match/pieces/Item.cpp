#include "match/pieces/Item.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "match/pieces/IColorableComponent.h"

namespace game {

void Item::Register() { engine::ComponentRegistry::Register<Item>("Match.Item"); }

void Item::SetFalling(bool value) {
    falling = value;
    if (!value) StopFallingCallByValue();
}

int Item::Color() const { return BoardItem::Color(); }
void Item::SetColor(int color) { BoardItem::SetColor(color); }
bool Item::CanBeFlyTarget(int id) { return BaseElement::CanBeFlyTarget(id); }
void Item::InitData(int elemId, bool /*isFromEnterPoint*/) { InitData(elemId); }
void Item::InitData(int /*elemId*/) { InitData(); }
void Item::InitData() {
    StopAllCoroutines();
    ResetItemData();
}
void Item::ResetItemData() {
    locked = triggered = falling = isDoingFall = destroying = turning = sliding = partOfBomb = false;
    NextType = elementId;
    fallSpeed = 1.0f;
    canBePooled = true;
}
void Item::ResetTransformData() {}
void Item::ClickItem(bool /*isOn*/) {}
void Item::SwitchDirection(glm::vec2 /*deltaPos*/) {}
void Item::ResetDrag(Item* /*switchItem*/) {}
void Item::ChangeSquareRef(Square* /*switchSquare*/, bool /*checkNull*/) {}
void Item::DoSwitchAnim(Item* /*switchItem*/, std::function<void()> /*callback*/) {}
void Item::SwitchBoonusAndNormal(Square* /*arSquare*/) {}
bool Item::CheckFallingDown(float /*delayTime*/) { return false; }
Square* Item::GetNextEmptySquare() { return nullptr; }
Square* Item::CheckSideSquare(Square* /*sideSq*/) { return nullptr; }
void Item::FallToSquare(Square* /*nextSquare*/) {}
bool Item::IsCatchDownItem() { return false; }
void Item::CheckCombines() {}
bool Item::NeedStopCombine(Square* /*arSqaure*/, bool /*checkMore*/) { return false; }
void Item::ChangeType(ItemCallback /*callback*/, bool /*checkTarget*/, bool /*playEffect*/) {}
Item* Item::ChangeItemTypeByElementID(int /*id*/) { return nullptr; }
void Item::MoveToCenter(glm::vec3 /*pos*/, bool /*change*/) {}
void Item::DestroyItem(bool /*isBombArea*/, bool /*attacked*/) {}
void Item::DestroyBehaviour() {}
void Item::ClearSquareRef() {}
void Item::HideSprite() { BaseElement::HideSprite(); }
void Item::AddBoonusCoinWhileWin(int /*count*/) {}
void Item::ChangeColor() {}
void Item::StopFallingCall() {}
void Item::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {}
void Item::SetDefaultState() {}
void Item::PlayAppearAnim() {}
void Item::PlaySwitchFailAnim(float /*moveX*/, float /*moveY*/) {}
void Item::PlayTipAnim(float /*moveX*/, float /*moveY*/) {}
void Item::PlayStopAnim() {}
void Item::Awake() { BoardItem::Awake(); }
void Item::OnDestroy() { BoardItem::OnDestroy(); }
void Item::Update() {}
engine::Routine Item::IFallToSquare(Square* /*nextSquare*/) { co_return; }
engine::Routine Item::IDelayFall(float /*delayTime*/) { co_return; }

void Item::Deserialize(const engine::SerializedObject& fields) {
    BoardItem::Deserialize(fields);
    fields.Read("canBePooled", canBePooled);
}

}  // namespace game
