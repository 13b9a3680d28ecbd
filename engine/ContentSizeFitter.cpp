/*
 * Measures how large a UI element wants to be and writes that size into its rect. SizeOf asks the
 * element first and its row or column group second, and GroupSize calls SizeOf again for the
 * active children, so measuring walks down the hierarchy without changing it. SetLayout stores the
 * result through sizeDelta, while LayoutUtility only returns it.
 */
#include "engine/ContentSizeFitter.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

// Layout sizes, headless: a LayoutElement's own values where set; else a row
// or column group adds its active children along its axis (with spacing and
// padding) and takes the largest across; anything else measures 0.

namespace engine {
namespace {

enum class Kind { Min, Preferred };

float SizeOf(const GameObject* go, int axis, Kind kind);

// The result may be negative, meaning not set; SizeOf then goes on to the layout group.
float ElementValue(const LayoutElement& e, int axis, Kind kind) {
    if (kind == Kind::Min) return axis == 0 ? e.minWidth : e.minHeight;
    const float preferred = axis == 0 ? e.preferredWidth : e.preferredHeight;
    // An unset preferred size falls back to the minimum, as the toolkit does.
    return preferred >= 0.0f ? preferred : (axis == 0 ? e.minWidth : e.minHeight);
}

float GroupSize(const HorizontalOrVerticalLayoutGroup& group, int axis, Kind kind) {
    // True for a row on axis 0 and for a column on axis 1, where both sides of the comparison are
    // false.
    const bool alongAxis = (axis == 0) == (dynamic_cast<const HorizontalLayoutGroup*>(&group) != nullptr);
    const RectOffset& pad = group.padding;
    float size = axis == 0 ? static_cast<float>(pad.left + pad.right) : static_cast<float>(pad.top + pad.bottom);
    float sum = 0.0f;
    float largest = 0.0f;
    int count = 0;
    const Transform* t = group.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeSelf()) continue;
        const float s = SizeOf(child, axis, kind);
        sum += s;
        largest = std::max(largest, s);
        // A child that measures 0 still counts, so it still adds a gap of spacing.
        ++count;
    }
    // Padding 5 + 5, spacing 4 and children of 30 and 40 give 10 + 70 + 4 = 84 along the axis, and
    // 10 + 40 = 50 across. With no active child, max keeps the number of gaps at 0 instead of -1.
    if (alongAxis) return size + sum + group.spacing * static_cast<float>(std::max(0, count - 1));
    return size + largest;
}

float SizeOf(const GameObject* go, int axis, Kind kind) {
    if (!go) return 0.0f;
    if (const auto* e = go->GetComponent<LayoutElement>(); e && e->enabled()) {
        const float v = ElementValue(*e, axis, kind);
        if (v >= 0.0f) return v;
    }
    if (const auto* g = go->GetComponent<HorizontalOrVerticalLayoutGroup>(); g && g->enabled())
        return GroupSize(*g, axis, kind);
    return 0.0f;
}

void SetSizeWithCurrentAnchors(RectTransform& rect, int axis, float size) {
    const RectTransform* parent = nullptr;
    if (const Transform* p = rect.transform()->parent()) parent = p->gameObject()->GetComponent<RectTransform>();
    const float parentSize = parent ? (axis == 0 ? parent->rect().width : parent->rect().height) : 0.0f;
    // sizeDelta is the size beyond what the anchors already span. With a parent 200 wide and
    // anchors at 0.25 and 0.75, a wanted 120 gives 120 - 200 * 0.5 = 20; with equal anchors it is
    // the wanted size itself.
    rect.sizeDelta[axis] = size - parentSize * (rect.anchorMax[axis] - rect.anchorMin[axis]);
}

}  // namespace

void LayoutElement::Deserialize(const SerializedObject& fields) {
    fields.Read("minWidth", minWidth);
    fields.Read("minHeight", minHeight);
    fields.Read("preferredWidth", preferredWidth);
    fields.Read("preferredHeight", preferredHeight);
}

void ContentSizeFitter::Deserialize(const SerializedObject& fields) {
    fields.Read("horizontalFit", horizontalFit);
    fields.Read("verticalFit", verticalFit);
}

void ContentSizeFitter::SetLayout() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const Kind kind = modes[axis] == FitMode::MinSize ? Kind::Min : Kind::Preferred;
        // Without a set LayoutElement value or an enabled row or column group, SizeOf gives 0 and
        // the fitted axis shrinks to 0.
        SetSizeWithCurrentAnchors(*rect, axis, SizeOf(gameObject(), axis, kind));
    }
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return SizeOf(rect ? rect->gameObject() : nullptr, axis, Kind::Min);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    return SizeOf(rect ? rect->gameObject() : nullptr, axis, Kind::Preferred);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || !rect->gameObject()) return;
    // Counts each call with a usable rect, even when no fitter is found under it.
    ++rebuilds;
    std::vector<ContentSizeFitter*> fitters = rect->gameObject()->GetComponentsInChildren<ContentSizeFitter>();
    // Children first: a parent's size may read theirs.
    std::reverse(fitters.begin(), fitters.end());
    for (ContentSizeFitter* f : fitters)
        if (f->enabled()) f->SetLayout();
}

}  // namespace engine
