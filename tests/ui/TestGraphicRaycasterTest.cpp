/*
 * Checks that the panel code can find the raycaster through its base class on the tagged root
 * object and empty its result list.
 */
#include <gtest/gtest.h>

#include "core/panels/TestGraphicRaycasterBase.h"
#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"
#include "ui/TestGraphicRaycaster.h"

namespace {

using TestGraphicRaycasterTest = test::EngineTest;

TEST_F(TestGraphicRaycasterTest, TheCoreClearsTheResultsOfTheRaycasterOnTheInterfaceRoot) {
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->SetTag("UIRoot");
    auto* raycaster = root->AddComponent<game::TestGraphicRaycaster>();
    // Filled by hand, so the test needs no real raycast.
    raycaster->m_RaycastResults = {root, engine::GameObject::Create("Button")};

    // What the panel stack sees: the core's interface on the tagged object.
    auto* seen = engine::GameObject::FindWithTag("UIRoot")->GetComponent<game::TestGraphicRaycasterBase>();
    // Guards the calls below: the lookup by base type must yield this very component.
    ASSERT_EQ(seen, raycaster);
    seen->ClearRaycastResults();
    EXPECT_TRUE(raycaster->m_RaycastResults.empty());
    // Clearing an already empty list has to be harmless.
    seen->ClearRaycastResults();
    EXPECT_TRUE(raycaster->m_RaycastResults.empty());
}

}  // namespace
