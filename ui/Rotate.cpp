/*
 * Keeps the turn in its own angle, read once at Start, and writes all three angles on each update.
 */
#include "ui/Rotate.h"

#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {

void Rotate::Start() {
    angle = transform()->eulerAngles();
}

void Rotate::Update() {
    angle.y += engine::Time::deltaTime() * 100.0f;
    transform()->SetEulerAngles(angle);
}

}  // namespace game
