#pragma once

#include "engine/Component.h"

namespace engine {

class RectTransform;

/// Fixed layout sizes of an element; a value below 0 is not set.
class LayoutElement : public Behaviour {
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement&) = default;

    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;

    void Deserialize(const SerializedObject& fields) override;
};

/// Sizes its own rect to its layout size on each axis it fits (see docs/ui-toolkit.md).
class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter&) = default;

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    /// Sets the rect's size on the fitted axes now.
    void SetLayout();

    void Deserialize(const SerializedObject& fields) override;
};

/// Layout sizes of an element on an axis (0 horizontal, 1 vertical).
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
};

class LayoutRebuilder {
public:
    /// Runs every enabled fitter under `rect` (children first) at once.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    /// Immediate rebuilds so far (tests).
    inline static int rebuilds = 0;
};

}  // namespace engine
