#include "engine/TrailRenderer.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::TrailRenderer;

constexpr float kDt = 1.0f / 64.0f;

class TrailRendererTest : public test::EngineTest {};

TEST_F(TrailRendererTest, RecordsTheMovingObjectForItsTimeAndStopsWhenNotEmitting) {
    auto* go = GameObject::Create("trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.125f;  // 8 frames
    trail->minVertexDistance = 0.5f;
    for (int i = 1; i <= 20; ++i) {
        go->transform()->SetPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
        Frames(1, kDt);
    }
    ASSERT_EQ(trail->positionCount(), 8);
    EXPECT_EQ(trail->GetPosition(0), glm::vec3(13.0f, 0.0f, 0.0f));
    EXPECT_EQ(trail->GetPosition(7), glm::vec3(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(trail->GetPosition(8), glm::vec3(0.0f));

    go->transform()->SetPosition(glm::vec3(20.25f, 0.0f, 0.0f));  // closer than minVertexDistance
    Frames(1, kDt);
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), glm::vec3(20.0f, 0.0f, 0.0f));

    trail->emitting = false;
    go->transform()->SetPosition(glm::vec3(30.0f, 0.0f, 0.0f));
    Frames(3, kDt);
    EXPECT_EQ(trail->positionCount(), 4);  // ageing goes on
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Frames(1, kDt);
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailRendererTest, KeepsABoundedNumberOfPositionsAndSkipsInactiveObjects) {
    auto* go = GameObject::Create("trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 1000.0f;
    trail->minVertexDistance = 0.0f;
    for (int i = 0; i < 300; ++i) {
        go->transform()->SetPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
        Frames(1, kDt);
    }
    EXPECT_EQ(trail->positionCount(), static_cast<int>(TrailRenderer::kMaxPositions));
    EXPECT_EQ(trail->GetPosition(0).x, 300.0f - static_cast<float>(TrailRenderer::kMaxPositions));

    go->SetActive(false);
    trail->Clear();
    Frames(5, kDt);
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
