#pragma once

#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

/// The overlay cameras a base camera draws after itself (the render
/// pipeline's camera stack), kept on the base camera's object. Headless:
/// only the list and its order.
class CameraStack : public Component {
public:
    CameraStack() = default;
    CameraStack(const CameraStack&) = default;

    /// The overlay cameras in drawing order; entries may have been destroyed.
    std::vector<Ref<Camera>> cameras;

    /// The stack on the camera's object, added when it has none; null for no camera.
    static CameraStack* Of(Camera* camera);

    /// Orders the stack by depth, lower first. Two cameras compare by the
    /// whole-number part of their depth difference, so depths less than 1
    /// apart count as equal and keep their order; destroyed entries go last.
    void SortByDepth();
};

}  // namespace engine
