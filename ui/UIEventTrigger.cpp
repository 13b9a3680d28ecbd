/*
 * Looks for an existing relay before adding one, so repeated calls share the same callbacks.
 */
#include "ui/UIEventTrigger.h"

#include "engine/GameObject.h"

namespace game {

UIEventTrigger* UIEventTrigger::Get(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* existing = go->GetComponent<UIEventTrigger>()) return existing;
    return go->AddComponent<UIEventTrigger>();
}

}  // namespace game
