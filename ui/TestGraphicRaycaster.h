#pragma once

#include <vector>

#include "core/panels/TestGraphicRaycasterBase.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace game {

/// The interface raycaster of the game's canvases. Headless: it keeps the
/// hit results the last raycast left. Scene type name "TestGraphicRaycaster".
class TestGraphicRaycaster : public TestGraphicRaycasterBase {
public:
    TestGraphicRaycaster() = default;
    TestGraphicRaycaster(const TestGraphicRaycaster&) = default;

    static void Register();

    /// The objects hit by the last raycast, front first.
    std::vector<engine::Ref<engine::GameObject>> m_RaycastResults;

    void ClearRaycastResults() override;
};

}  // namespace game
