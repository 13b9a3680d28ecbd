/*
 * Measures the size a layout element would take, choosing per axis between its minimum and
 * preferred size. Awake looks up the rect and the optional fitter on the same object, and the
 * query reads both, so a query made before Awake answers (0, 0).
 */
#include "ui/FitterSize.h"

#include "engine/ComponentRegistry.h"
#include "engine/ContentSizeFitter.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace game {

void FitterSize::Register() {
    engine::ComponentRegistry::Register<FitterSize>("FitterSize");
}

void FitterSize::Awake() {
    rect = engine::RectTransform::Of(gameObject());
    fitter = GetComponent<engine::ContentSizeFitter>();
}

glm::vec2 FitterSize::GetContentSizeFitterPreferredSize() const {
    engine::RectTransform* r = rect.Get();
    if (!r) return glm::vec2(0.0f);
    // The rebuild comes first so that the sizes read below reflect the current content.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
    using Mode = engine::ContentSizeFitter::FitMode;
    const engine::ContentSizeFitter* f = fitter.Get();
    glm::vec2 size(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // Without a fitter nothing fits to the minimum: the preferred size.
        const Mode mode = f ? (axis == 0 ? f->horizontalFit : f->verticalFit) : Mode::Unconstrained;
        // Axis 0 is the width, axis 1 the height.
        size[axis] = mode == Mode::MinSize ? engine::LayoutUtility::GetMinSize(r, axis)
                                           : engine::LayoutUtility::GetPreferredSize(r, axis);
    }
    return size;
}

}  // namespace game
