#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"

namespace engine {

/// One UI hit of a raycast.
struct RaycastResult {
    Ref<GameObject> gameObject;
    /// The sorting order of the graphic's canvas.
    int sortingOrder = 0;
    /// Drawing position within its canvas: higher is drawn later, in front.
    int depth = 0;
};

/// The UI event system: raycasts the interface under the pointer and turns
/// the engine's mouse input (button 0) into pointer events, once a frame
/// before any behaviour runs. See docs/ui-toolkit.md for its rules.
class EventSystem {
public:
    /// Pixels the pointer must travel from its press before a drag begins.
    static constexpr float kDragThreshold = 10.0f;

    /// Every UI graphic under `screenPoint` that catches hits, front first:
    /// active, raycast target, on a canvas with an enabled GraphicRaycaster,
    /// not below a canvas group that blocks no raycasts.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint);
    /// The four screen corners of an element (lower-left first, clockwise)
    /// as its canvas shows them.
    static void GetScreenCorners(const GameObject& element, glm::vec2 corners[4]);

    /// The selected object (the last pressed one with a select handler).
    static GameObject* currentSelectedGameObject();
    /// The pointer event of the gesture in progress (valid until the next frame).
    static const PointerEventData& current();

    /// The one event system; interface code keeps it as its current one.
    static EventSystem* Current();
    /// Whether a UI element that catches hits lies under `screenPoint`.
    bool IsPointerOverGameObject(glm::vec2 screenPoint) const;

    /// Hooks the event system into the frame loop; idempotent.
    static void Install();
    /// Forgets the gesture in progress (Player::Reset).
    static void Reset();
};

}  // namespace engine
