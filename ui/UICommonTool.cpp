/*
 * Stateless helpers that treat a null object or component as a quiet no-op, false or null result.
 * The lookup compares type names exactly and returns the first match in the object's component
 * order.
 */
#include "ui/UICommonTool.h"

namespace game {

void UICommonTool::SetNodeActive(engine::GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

bool UICommonTool::IsActive(const engine::GameObject* go, bool inHierarchy) {
    if (!go) return false;
    return inHierarchy ? go->activeInHierarchy() : go->activeSelf();
}

engine::Component* UICommonTool::GetComponent(const engine::Component* component, const std::string& typeName) {
    if (!component) return nullptr;
    for (const auto& c : component->gameObject()->Components()) {
        if (c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

}  // namespace game
