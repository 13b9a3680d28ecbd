#pragma once

#include "engine/Canvas.h"

namespace game {

/// What the core uses of the UI framework's interface raycaster (the
/// component on the object tagged "UIRoot"; ui/TestGraphicRaycaster derives
/// from this): clearing its hit results.
class TestGraphicRaycasterBase : public engine::GraphicRaycaster {
public:
    TestGraphicRaycasterBase() = default;
    TestGraphicRaycasterBase(const TestGraphicRaycasterBase&) = default;

    /// Empties the raycaster's result list (nothing when it holds none).
    virtual void ClearRaycastResults() = 0;
};

}  // namespace game
