/*
 * Gives the special pieces their shared behaviour: start values, the tap, firing on the spot, and
 * handing a swap to a stronger partner. A normal tap goes through DoClick to FireInPlace, which
 * hits the piece's own cell and then counts the move. The triggered flag divides a piece's life:
 * until it is set, Update defends the cell and DestroyBomb refuses to act.
 */
#include "match/pieces/BombItem.h"

#include <string>
#include <typeinfo>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/ElementOrder.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

// The test panel's id that never replaces a special.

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
    const int chooseId = PieceHost::Current().ChooseId();
    // A positive chosen id takes over the tap: the piece's own id fires it, VinylPlayer leaves it
    // as it is, and another id changes its kind. These paths return false and skip the normal tap.
    if (chooseId > 0) {
        if (chooseId == elementIntId)
            FireInPlace();
        else if (chooseId != IdOf(ElementID::VinylPlayer))
            ChangeItemTypeByElementID(chooseId);
        return false;
    }
    if (!BaseElement::DoClick()) return false;
    // A rainbow does not fire from a tap, yet the tap still counts as taken.
    if (elementIntId != IdOf(ElementID::Rainbow) && CanElemJoinMatch()) FireInPlace();
    return true;
}

void BombItem::FireInPlace() {
    Square* cell = square;
    if (!cell) return;
    cell->DestroyItem(-1, false);
    PieceHost::Current().ReduceStep(true);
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
    // An empty cell is left alone; only a different item is pooled and replaced by this piece.
    if (!other || other == this) return;
    LogCtrl::LogError(gameObject()->name + " in " + cell->gameObject()->name + " is " + other->gameObject()->name);
    ObjectPooler::Ins()->PutBack(other->gameObject());
    cell->SetItem(this);
}

bool BombItem::HandPairToHigher(Item* partner, int ownOrder, const char* kind) {
    // A lower order number ranks higher. With ownOrder 5, a bomb partner of order 3 takes over;
    // for one of order 5 or 7 the false result leaves the swap to the caller.
    if (!partner || !partner->isBomb || ElementOrderOf(*partner) >= ownOrder) return false;
    // A special whose kind has no behaviour of its own yet (only the shared base).
    if (typeid(*partner) == typeid(Item) || typeid(*partner) == typeid(BombItem)) {
        // typeid compares the exact class, so a kind derived from BombItem passes on to SwitchCor.
        LogCtrl::LogError(std::string(kind) + " pair with element " + std::to_string(partner->elementIntId) +
                          ", whose kind has no pair handling; the swap is dropped");
        ResetDrag(partner);
        return true;
    }
    partner->SwitchCor(square);
    return true;
}

}  // namespace game
