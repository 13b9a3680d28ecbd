/*
 * Loads an obstacle's flags from its serialized fields and ties it to its cell, joining the cell's
 * sorted obstacles when attackable and asking to be forgotten on destruction.
 */
#include "match/board/BoardObstacle.h"

#include "engine/SerializedObject.h"
#include "match/board/Square.h"

namespace game {

void BoardObstacle::InitData() {
    playAnimCount = 0;
    BaseElement::InitData();
}

void BoardObstacle::AddObstacleToSquare() {
    if (!square || !attackable) return;
    square->AddObstacleSorted(this);
}

void BoardObstacle::Deserialize(const engine::SerializedObject& fields) {
    BaseElement::Deserialize(fields);
    fields.Read("canMoveOut", canMoveOut);
    fields.Read("canTouch", canTouch);
    fields.Read("cantDestroy", cantDestroy);
    fields.Read("hardDestroy", hardDestroy);
    fields.Read("attackable", attackable);
}

void BoardObstacle::OnDestroy() {
    // Comes before the base teardown, so the cell hears of the obstacle while it is still whole.
    if (square) square->ForgetElement(this);
    BaseElement::OnDestroy();
}

}  // namespace game
