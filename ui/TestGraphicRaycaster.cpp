/*
 * Narrows the event system's global hit list to the objects at or below this canvas. Awake caches
 * the canvas; Raycast keeps the incoming order and stores the hit objects.
 */
#include "ui/TestGraphicRaycaster.h"

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

namespace game {

void TestGraphicRaycaster::Register() {
    engine::ComponentRegistry::Register<TestGraphicRaycaster>("TestGraphicRaycaster");
}

void TestGraphicRaycaster::Awake() {
    m_Canvas = GetComponent<engine::Canvas>();
}

void TestGraphicRaycaster::Raycast(glm::vec2 screenPoint, std::vector<engine::RaycastResult>& results) {
    // Clearing before the checks leaves no old hits when the canvas is missing or the component is
    // inactive.
    m_RaycastResults.clear();
    const engine::Canvas* canvas = m_Canvas.Get();
    if (!canvas || !isActiveAndEnabled()) return;
    for (const engine::RaycastResult& hit : engine::EventSystem::RaycastAll(screenPoint)) {
        const engine::GameObject* go = hit.gameObject.Get();
        if (!go || !go->transform()->IsChildOf(canvas->transform())) continue;
        results.push_back(hit);
        m_RaycastResults.push_back(hit.gameObject);
    }
}

void TestGraphicRaycaster::ClearRaycastResults() {
    m_RaycastResults.clear();
}

}  // namespace game
