#include "match/pieces/BombItem.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "match/board/Square.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// The test panel's id that never replaces a special.
constexpr int kKeepSpecialId = 2261;
constexpr int kRainbowId = 1105;

}  // namespace

void BombItem::Register() {
    engine::ComponentRegistry::Register<BombItem>("Match.BombItem");
}

void BombItem::Deserialize(const engine::SerializedObject& fields) {
    Item::Deserialize(fields);
    fields.Read("worthValue", worthValue);
}

void BombItem::InitData(int elemId, bool isFromEnterPoint) {
    Item::InitData(elemId, isFromEnterPoint);
    cantDestroyByBombNow = false;
    spreadable = false;
    if (!isFromEnterPoint) PlayAppearAnim();
}

bool BombItem::DoClick() {
    LevelManager* lm = LevelManager::Ins();
    const int chooseId = lm ? lm->ChooseId : -1;
    if (chooseId > 0) {
        if (chooseId == elementIntId)
            FireInPlace();
        else if (chooseId != kKeepSpecialId)
            ChangeItemTypeByElementID(chooseId);
        return false;
    }
    if (!BaseElement::DoClick()) return false;
    if (elementIntId != kRainbowId && CanElemJoinMatch()) FireInPlace();
    return true;
}

void BombItem::FireInPlace() {
    Square* cell = square;
    if (!cell) return;
    cell->DestroyItem(-1, false);
    if (LevelManager* lm = LevelManager::Ins()) lm->ReduceStep(true);
}

void BombItem::DestroyBomb() {
    if (!triggered) {
        LogCtrl::LogError("炸弹还未触发");
        return;
    }
    DestroyBehaviour();
}

void BombItem::Update() {
    Item::Update();
    Square* cell = square;
    if (triggered || !cell) return;
    BoardItem* other = cell->Item();
    if (!other || other == this) return;
    LogCtrl::LogError(gameObject()->name + " in " + cell->gameObject()->name + " is " + other->gameObject()->name);
    ObjectPooler::Ins()->PutBack(other->gameObject());
    cell->SetItem(this);
}

}  // namespace game
