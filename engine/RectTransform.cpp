#include "engine/RectTransform.h"

#include "engine/GameObject.h"

namespace engine {

Rect RectTransform::rect() const {
    glm::vec2 size = sizeDelta;
    const Transform* parent = transform() ? transform()->parent() : nullptr;
    if (parent && anchorMin != anchorMax) {
        if (const auto* parentRect = parent->gameObject()->GetComponent<RectTransform>())
            size += (anchorMax - anchorMin) * parentRect->rect().size();
    }
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* existing = object->GetComponent<RectTransform>()) return existing;
    return object->AddComponent<RectTransform>();
}

}  // namespace engine
