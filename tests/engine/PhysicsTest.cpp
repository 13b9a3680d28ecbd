/*
 * Checks ray casts against 3D box colliders and the rays a camera sends through a screen point.
 * Box() places a collider, and Hit() reduces a cast to the name of what it struck, so each check
 * is one string comparison. The tests change colliders or transforms between casts without running
 * a frame, so each cast must see the current state.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;

class PhysicsTest : public test::EngineTest {
protected:
    engine::Collider* Box(const char* name, glm::vec3 at, glm::vec3 size = glm::vec3(1.0f)) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<engine::Collider>();
        c->size = size;
        return c;
    }
    // A miss gives an empty string. The returned pointer belongs to the name of the object hit, so
    // use it before that object is renamed or destroyed.
    static const char* Hit(const Ray& ray, int mask = Physics::kAllLayers, float max = 1000.0f) {
        RaycastHit hit;
        if (!Physics::Raycast(ray, hit, max, mask)) return "";
        return hit.collider->gameObject()->name.c_str();
    }
};

TEST_F(PhysicsTest, ARayHitsTheNearestLiveColliderOnItsLayers) {
    engine::Collider* near = Box("near", {0, 0, 2});
    Box("far", {0, 0, 6});
    const Ray ray{{0, 0, -5}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.Get(), near);
    // The unit box at z = 2 has its front face at 1.5, which is 6.5 from the origin at -5. A reach
    // of 6.0 therefore falls short.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-4);

    EXPECT_STREQ(Hit(ray, Physics::kAllLayers, 6.0f), "");  // too short
    // Off the masked layer the nearer box no longer blocks the ray, and the one behind it is
    // found.
    near->gameObject()->layer = engine::LayerMask::NameToLayer("Scene");
    EXPECT_STREQ(Hit(ray, engine::LayerMask::GetMask({"Default"})), "far");
    near->enabled = false;
    EXPECT_STREQ(Hit(ray), "far");
    // Enabled again, so that the next result depends on the inactive object alone.
    near->enabled = true;
    near->gameObject()->SetActive(false);
    EXPECT_STREQ(Hit(ray), "far");
    EXPECT_STREQ(Hit(Ray{{0, 0, -5}, {0, 0, -1}}), "");  // behind the origin
    EXPECT_STREQ(Hit(Ray{{3, 0, -5}, {0, 0, 1}}), "");
    // A ray without a direction hits nothing.
    EXPECT_STREQ(Hit(Ray{{0, 0, 0}, {0, 0, 0}}), "");
}

TEST_F(PhysicsTest, TheBoxFollowsItsObjectsRotationScaleAndCentre) {
    // The plank reaches from -2 to 2 in x, so a ray at 1.8 strikes close to its end.
    engine::Collider* plank = Box("plank", {0, 0, 0}, {4, 0.2f, 0.2f});
    EXPECT_STREQ(Hit(Ray{{1.8f, 0, -5}, {0, 0, 1}}), "plank");
    plank->transform()->SetLocalEulerAngles({0, 0, 90});  // now upright
    EXPECT_STREQ(Hit(Ray{{1.8f, 0, -5}, {0, 0, 1}}), "");
    EXPECT_STREQ(Hit(Ray{{0, 1.8f, -5}, {0, 0, 1}}), "plank");
    // The centre is in local space and turns with the object, so an offset along x now moves the
    // box upwards.
    plank->center = {1, 0, 0};  // along its length: now from -1 to 3 upwards
    EXPECT_STREQ(Hit(Ray{{0, 2.8f, -5}, {0, 0, 1}}), "plank");
    EXPECT_STREQ(Hit(Ray{{0, -1.8f, -5}, {0, 0, 1}}), "");
    // Scale acts on both centre and size: the centre goes to 2 and the half length to 4.
    plank->transform()->SetLocalScale({2, 1, 1});  // from -2 to 6
    EXPECT_STREQ(Hit(Ray{{0, 5.6f, -5}, {0, 0, 1}}), "plank");
}

TEST_F(PhysicsTest, AScreenPointRayLeavesTheCameraThroughThatPoint) {
    // The ray is derived from the screen size, so this is set first; (960, 540) is then the
    // middle.
    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    GameObject* cam = GameObject::Create("Cam");
    cam->transform()->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    Box("target", {0, 0, 0});
    const Ray centre = Physics::ScreenPointToRay(*camera, {960, 540, 0});
    // The ray starts on the near plane, not at the camera itself.
    EXPECT_NEAR(centre.origin.z, -10.0f + camera->nearClipPlane, 1e-3);
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5);
    EXPECT_STREQ(Hit(centre), "target");
    EXPECT_STREQ(Hit(Physics::ScreenPointToRay(*camera, {100, 100, 0})), "");
}

}  // namespace
