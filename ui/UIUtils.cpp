/*
 * Switches an object's active state, tolerating a null pointer.
 */
#include "ui/UIUtils.h"

#include "engine/GameObject.h"

namespace game {

void UIUtils::SetActive(engine::GameObject* obj, bool isActive) {
    if (obj) obj->SetActive(isActive);
}

}  // namespace game
