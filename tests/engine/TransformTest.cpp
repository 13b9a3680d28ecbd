/*
 * Builds small object trees and checks what a transform derives from its parents: world pose,
 * child order, lookup by path and the active state. Each object has its own local values and its
 * own active switch, and the results depend on the whole chain above it. That is why the tests
 * change one link at a time and read the objects below it again.
 */
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;

namespace {

// Compares each component within 1e-4, since rotations leave small rounding errors.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class TransformTest : public test::EngineTest {};

TEST_F(TransformTest, WorldPoseFollowsParentAndSurvivesReparenting) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child");
    // With false the child keeps its local pose and not its place in the world.
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about z to (0, 2, 0), then
    // moved by the parent's 10 to (10, 2, 0).
    EXPECT_TRUE(Near(child->transform()->position(), {10, 2, 0}));  // rotated and scaled
    EXPECT_TRUE(Near(child->transform()->lossyScale(), {2, 2, 2}));

    child->transform()->SetParent(nullptr);  // world pose stays
    EXPECT_TRUE(Near(child->transform()->position(), {10, 2, 0}));
    EXPECT_TRUE(Near(child->transform()->eulerAngles(), {0, 0, 90}));
    EXPECT_TRUE(Near(child->transform()->localScale(), {2, 2, 2}));
}

TEST_F(TransformTest, EulerRoundTrip) {
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 270, 0), glm::vec3(45, 0, 300)}) {
        glm::vec3 back = engine::Transform::QuatToEuler(engine::Transform::EulerToQuat(e));
        // Different angles can describe the same rotation, so the test compares what the two
        // rotations do to a vector and not the angles themselves.
        EXPECT_TRUE(Near(engine::Transform::EulerToQuat(back) * glm::vec3(1, 2, 3),
                         engine::Transform::EulerToQuat(e) * glm::vec3(1, 2, 3)));
    }
}

TEST_F(TransformTest, ChildrenOrderFindAndSiblingIndex) {
    GameObject* root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform()->SetParent(root->transform());
    }
    GameObject* deep = GameObject::Create("deep");
    deep->transform()->SetParent(kids[1]->transform());
    EXPECT_EQ(root->transform()->Find("b/deep"), deep->transform());
    EXPECT_EQ(root->transform()->Find("b/nope"), nullptr);
    // The global search starts with the root's own name, while Transform::Find starts below the
    // transform it is called on.
    EXPECT_EQ(GameObject::Find("root/b/deep"), deep);

    kids[2]->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), kids[2]->transform());
    // The order is now c, a, b.
    EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 1);
    // An index past the end is brought down to the last place, here 2 of three children.
    kids[2]->transform()->SetSiblingIndex(99);
    EXPECT_EQ(kids[2]->transform()->GetSiblingIndex(), 2);

    // A parent cannot become its own descendant's child.
    root->transform()->SetParent(deep->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
    // The refused move leaves root where it was, and the other four objects hang below it, so it
    // is the only root.
    EXPECT_EQ(root->scene().rootCount(), 1);
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDeactivates) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("go");
    go->transform()->SetParent(off->transform());
    // The object's own switch stays on; only the state worked out from the chain goes off, and the
    // search by name follows that one.
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("go"), nullptr);
}

TEST_F(TransformTest, ActiveInHierarchyFollowsEveryChangeAlongTheChain) {
    // a -> b -> c, and d apart.
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    GameObject* d = GameObject::Create("d");
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    // One digit for each object in the order a, b, c, d, with 1 for active in the hierarchy.
    auto states = [&] {
        std::string out;
        for (GameObject* go : {a, b, c, d}) out += go->activeInHierarchy() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(states(), "1111");
    a->SetActive(false);
    EXPECT_EQ(states(), "0001");
    // Switched off while a already hides it, so the string would not change yet. It shows once a
    // is back on: b and c stay off.
    b->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(states(), "1001");
    b->SetActive(true);
    EXPECT_EQ(states(), "1111");

    d->SetActive(false);
    b->transform()->SetParent(d->transform());
    // b brings c along under the inactive d, so only a is left on. Detaching b turns both on
    // again.
    EXPECT_EQ(states(), "1000");
    b->transform()->SetParent(nullptr);
    EXPECT_EQ(states(), "1110");

    // A copy keeps each object's own switch and works out the chain afresh.
    b->SetActive(false);
    c->transform()->SetParent(b->transform());
    // The copy starts with its switch off, like b, under a, which is on. Its child has its own
    // switch on and waits only for the copy.
    GameObject* copy = engine::Instantiate(b, a->transform());
    ASSERT_NE(copy, nullptr);
    GameObject* copiedChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_TRUE(copiedChild->activeSelf());
    EXPECT_FALSE(copiedChild->activeInHierarchy());
    copy->SetActive(true);
    EXPECT_TRUE(copiedChild->activeInHierarchy());
    // Two levels above the child, so the change has to pass through the copy, whose own switch
    // stays on.
    a->SetActive(false);
    EXPECT_FALSE(copiedChild->activeInHierarchy());
}

}  // namespace
