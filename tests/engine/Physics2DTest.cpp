/*
 * Checks which 2D box collider a point query returns as scale, layer, depth and activity change.
 * Box() builds an object with one collider, and the test then queries the same few points again
 * after each change. No frame runs in between, so a change must show in the very next query.
 */
#include <gtest/gtest.h>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Object.h"
#include "engine/Physics2D.h"
#include "engine/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

class Physics2DTest : public test::EngineTest {
protected:
    engine::BoxCollider2D* Box(const char* name, glm::vec3 pos, glm::vec3 scale, int layer) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        return go->AddComponent<engine::BoxCollider2D>();
    }
};

TEST_F(Physics2DTest, PointQueryHonoursScaleLayerActivityAndDepth) {
    const int item = engine::LayerMask::NameToLayer("Item");
    // NameToLayer() gives an index for the object, GetMask() a set of bits for the query; the two
    // are not interchangeable.
    ASSERT_EQ(item, 8);
    const int itemMask = engine::LayerMask::GetMask({"Item"});
    auto* piece = Box("piece", {2, 3, 0}, {0.5f, 0.5f, 1}, item);
    piece->size = {2.0f, 2.0f};  // one unit wide after scaling
    auto* other = Box("other", {2, 3, 0}, {1, 1, 1}, 0);

    // The size 2 times the scale 0.5 makes `piece` one unit wide, from 1.5 to 2.5 in x: 2.4 is
    // inside and 2.6 is not.
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2.4f, 3.4f}, itemMask), piece);
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2.6f, 3.0f}, itemMask), nullptr);
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2.4f, 3.4f}, engine::LayerMask::GetMask({"Default"})), other);

    auto* nearer = Box("nearer", {2, 3, -1}, {1, 1, 1}, item);
    // Both boxes cover the point, and the one with the lower z wins.
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2.0f, 3.0f}, itemMask), nearer);

    nearer->SetEnabled(false);
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2.0f, 3.0f}, itemMask), piece);
    piece->gameObject()->SetActive(false);
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2.0f, 3.0f}, itemMask), nullptr);
    // Activated again first, so that the next null can come only from the destruction.
    piece->gameObject()->SetActive(true);
    engine::DestroyImmediate(piece->gameObject());
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2.0f, 3.0f}, itemMask), nullptr);
}

}  // namespace
