/*
 * Turns anchored layout settings into a rectangle around the pivot, then into world corners
 * through the object's Transform. Nothing is cached: each call walks up through stretched parents
 * again.
 */
#include "engine/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace engine {

Rect RectTransform::rect() const {
    glm::vec2 size = sizeDelta;
    const Transform* parent = transform() ? transform()->parent() : nullptr;
    // Equal anchors mean a fixed size. With anchors 0 to 1 across an 800 wide parent, a
    // sizeDelta.x of -20 gives 780.
    if (parent && anchorMin != anchorMax) {
        if (const auto* parentRect = parent->gameObject()->GetComponent<RectTransform>())
            size += (anchorMax - anchorMin) * parentRect->rect().size();
    }
    // The pivot lands on the origin: size 100 by 40 with pivot (0.5, 0.5) starts at (-50, -20).
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
    const Rect r = rect();
    const glm::vec3 local[4] = {
        {r.xMin(), r.yMin(), 0.0f}, {r.xMin(), r.yMax(), 0.0f}, {r.xMax(), r.yMax(), 0.0f}, {r.xMax(), r.yMin(), 0.0f}};
    for (int i = 0; i < 4; ++i) corners[i] = transform()->TransformPoint(local[i]);
}

void RectTransform::Deserialize(const SerializedObject& fields) {
    fields.Read("anchorMin", anchorMin);
    fields.Read("anchorMax", anchorMax);
    fields.Read("anchoredPosition", anchoredPosition);
    fields.Read("sizeDelta", sizeDelta);
    fields.Read("pivot", pivot);
}

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* existing = object->GetComponent<RectTransform>()) return existing;
    return object->AddComponent<RectTransform>();
}

}  // namespace engine
