#pragma once

#include "engine/Component.h"

namespace engine {

/// Alpha and input switches shared by a UI element and its children.
class CanvasGroup : public Component {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    float alpha = 1.0f;
    bool interactable = true;
    /// Whether the group's elements catch pointer hits.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
