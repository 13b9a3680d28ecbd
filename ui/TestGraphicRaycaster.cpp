#include "ui/TestGraphicRaycaster.h"

#include "engine/ComponentRegistry.h"

namespace game {

void TestGraphicRaycaster::Register() {
    engine::ComponentRegistry::Register<TestGraphicRaycaster>("TestGraphicRaycaster");
}

void TestGraphicRaycaster::ClearRaycastResults() {
    m_RaycastResults.clear();
}

}  // namespace game
