/*
 * Scrolls content inside a viewport, either by dragging or by setting a normalized position. Both
 * routes work out a target offset from Range, apply it with MoveContentTo and then raise
 * onValueChanged. Drag events take effect between OnBeginDrag and OnEndDrag, which share the
 * dragging flag.
 */
#include "engine/ScrollRect.h"

#include <algorithm>

#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace engine {

// The content's anchored position is its offset: x moves it left (negative)
// to show what lies right, y moves it up (positive) to show what lies below.

glm::vec2 ScrollRect::Range() const {
    const RectTransform* c = content.Get();
    // Without a viewport of its own, the view measures against the RectTransform on its own
    // object.
    const RectTransform* v = viewport.Get() ? viewport.Get() : GetComponent<RectTransform>();
    if (!c || !v) return glm::vec2(0.0f);
    // Content 300 high in a viewport 100 high gives a range of 200; smaller content gives 0, not a
    // negative range.
    return glm::max(c->rect().size() - v->rect().size(), glm::vec2(0.0f));
}

glm::vec2 ScrollRect::normalizedPosition() const {
    const RectTransform* c = content.Get();
    const glm::vec2 range = Range();
    if (!c) return glm::vec2(0.0f);
    const float x = range.x > 0.0f ? std::clamp(-c->anchoredPosition.x / range.x, 0.0f, 1.0f) : 0.0f;
    // The y axis is flipped: an offset of 50 in a range of 200 gives 0.75. With no range the
    // result is the top left, x 0 and y 1, which also avoids dividing by zero.
    const float y = range.y > 0.0f ? std::clamp(1.0f - c->anchoredPosition.y / range.y, 0.0f, 1.0f) : 1.0f;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    RectTransform* c = content.Get();
    if (!c) return;
    const glm::vec2 range = Range();
    const glm::vec2 clamped = glm::clamp(value, glm::vec2(0.0f), glm::vec2(1.0f));
    // The inverse of normalizedPosition: y 0.75 with a range of 200 gives an offset of 50. The
    // event follows even when the content was already there.
    MoveContentTo({-clamped.x * range.x, (1.0f - clamped.y) * range.y});
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Deserialize(const SerializedObject& fields) {
    // An absent or unresolved reference keeps the current value.
    if (GameObject* go = fields.ReadObject("content")) content = RectTransform::Of(go);
    if (GameObject* go = fields.ReadObject("viewport")) viewport = RectTransform::Of(go);
    fields.Read("horizontal", horizontal);
    fields.Read("vertical", vertical);
    fields.Read("movementType", movementType);
}

void ScrollRect::OnCloned(const CloneMap& map) {
    content = map.Remap(content);
    viewport = map.Remap(viewport);
}

void ScrollRect::MoveContentTo(glm::vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    const glm::vec2 delta = p - c->anchoredPosition;
    c->anchoredPosition = p;
    Transform* t = c->transform();
    // The difference is added, so any gap between local and anchored position is preserved.
    t->SetLocalPosition(t->localPosition() + glm::vec3(delta, 0.0f));
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging = isActiveAndEnabled();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* c = content.Get();
    if (!dragging || !c) return;
    const glm::vec2 range = Range();
    glm::vec2 p = c->anchoredPosition;
    const bool clamped = movementType == MovementType::Clamped;
    // With a range of 200, content at -190 dragged by -30 stops at -200.
    if (horizontal) p.x = clamped ? std::clamp(p.x + eventData.delta.x, -range.x, 0.0f) : p.x + eventData.delta.x;
    if (vertical) p.y = clamped ? std::clamp(p.y + eventData.delta.y, 0.0f, range.y) : p.y + eventData.delta.y;
    // Content pinned at its limit raises no event.
    if (p == c->anchoredPosition) return;
    MoveContentTo(p);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging = false;
}

}  // namespace engine
