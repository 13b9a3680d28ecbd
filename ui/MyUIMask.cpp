/*
 * Keeps the element's last world rectangle, so children added later are clipped without measuring
 * again; SetEff refreshes it.
 */
#include "ui/MyUIMask.h"

#include "ui/MyUIParticleMask.h"

namespace game {

void MyUIMask::StoreRect() {
    const glm::vec4 rect = MyUIParticleMask::WorldRect(*gameObject());
    minX = rect.x;
    minY = rect.y;
    maxX = rect.z;
    maxY = rect.w;
}

void MyUIMask::SetEff() {
    StoreRect();
    MyUIParticleMask::WriteRect(*gameObject(), {minX, minY, maxX, maxY});
}

void MyUIMask::AddChildEff(const engine::Component* child) {
    if (!child) return;
    // Four zeros mean "not measured yet", so a rectangle that really is all 0 is measured again
    // here.
    if (minX == 0.0f && minY == 0.0f && maxX == 0.0f && maxY == 0.0f) StoreRect();
    MyUIParticleMask::WriteRect(*child->gameObject(), {minX, minY, maxX, maxY});
}

}  // namespace game
