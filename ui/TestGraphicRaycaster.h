#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "core/panels/TestGraphicRaycasterBase.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Object.h"

namespace game {

/// The interface raycaster of the game's canvases: the toolkit's graphic
/// hit test with its sorting, but no blocking by 2D or 3D colliders, whatever
/// `m_BlockingObjects` says. Scene type name "TestGraphicRaycaster".
class TestGraphicRaycaster : public TestGraphicRaycasterBase {
public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    TestGraphicRaycaster() = default;
    TestGraphicRaycaster(const TestGraphicRaycaster&) = default;

    static void Register();

    bool m_IgnoreReversedGraphics = true;
    /// Kept for the templates; never applied.
    BlockingObjects m_BlockingObjects = BlockingObjects::None;
    int m_BlockingMask = -1;
    engine::Ref<engine::Canvas> m_Canvas;
    /// The hits of the last raycast, front first.
    std::vector<engine::Ref<engine::GameObject>> m_RaycastResults;

    /// Hits of this raycaster's canvas under `screenPoint`, front first,
    /// appended to `results` and kept in m_RaycastResults.
    void Raycast(glm::vec2 screenPoint, std::vector<engine::RaycastResult>& results);
    void ClearRaycastResults() override;

protected:
    void Awake() override;
};

}  // namespace game
