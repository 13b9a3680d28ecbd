/*
 * Turns a movable piece's flags into its match and fall answers, with the stricter checks built on
 * CanJoinMatch, and keeps its colour, draw order and cell pointer in step with its life.
 */
#include "match/board/BoardItem.h"

#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "match/board/Square.h"

namespace game {

void BoardItem::Awake() {
    BaseElement::Awake();
    // The mask keeps the low 18 bits of the id, so the result lies from 1048576 to 1310719, clear
    // of the colour indices and of −1.
    uniqueColor_ = kUniqueColorBase + (instanceID & 0x3ffff);
    activeInScene_ = gameObject()->activeInHierarchy();
}

void BoardItem::OnDestroy() {
    // The cell must never point at a piece that is gone.
    if (square && square->Item() == this) square->ClearItemQuietly();
    field = nullptr;
    BaseElement::OnDestroy();
}

bool BoardItem::CanJoinMatch() const {
    return activeInScene_ && !locked && !falling && !destroying && !sliding && !partOfBomb && !turning;
}

bool BoardItem::CanFallDown() const {
    return CanJoinMatch() && !triggered;
}

bool BoardItem::CanElemJoinMatch() const {
    return CanJoinMatch() && square && square->CanTouch();
}

void BoardItem::SetJustCreatedItem(bool value) {
    justCreatedItem = value;
    if (value) {
        SetSortingLayer("Item mask");
        // Row 0 gives 5 and row 3 gives −25; a piece without a cell counts as row 0.
        SetSortingOrder(5 - (square ? square->row : 0) * 10);
    } else {
        ResetOrder();
    }
}

void BoardItem::SetColor(int color) {
    color_ = color;
    hasColor_ = true;
    // Runs last, so an override that reads Color() gets the new index.
    ChangeColor();
}

}  // namespace game

namespace game {

void BoardItem::Deserialize(const engine::SerializedObject& fields) {
    BaseElement::Deserialize(fields);
    fields.Read("isNormalItem", isNormalItem);
    fields.Read("isBomb", isBomb);
}

}  // namespace game
