/*
 * Tests trails that fly to a target, run a callback on arrival and stay active for a while
 * afterwards. The first test checks the curve's control point by itself; the others build a trail
 * with Trail(), which activates the root only once its child and component are in place, then call
 * SetTarget and step frames to either side of each deadline. A trail stopped in flight drops its
 * callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/TrailRenderer.h"
#include "engine/Transform.h"
#include "match/pieces/effects/BoonusTrailing.h"
#include "match/pieces/effects/RainbowTrailing.h"
#include "tests/match/pieces/RecordingHost.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::BoonusTrailing;

class BoonusTrailingTest : public test::EngineTest {
protected:
    test::RecordingHost host;

    /// A pooled-looking trail: the component on the root, a particle child with `lifetime`.
    template <class T>
    static T* Trail(float lifetime) {
        engine::GameObject* root = engine::GameObject::Create("trail");
        root->SetActive(false);
        engine::GameObject* child = engine::GameObject::Create("particle");
        child->transform()->SetParent(root->transform(), false);
        child->AddComponent<engine::ParticleSystem>()->startLifetime = lifetime;
        child->AddComponent<engine::TrailRenderer>();
        T* trail = root->AddComponent<T>();
        root->SetActive(true);
        return trail;
    }
};

TEST_F(BoonusTrailingTest, TheControlPointLiesHeightFromTheMiddleOnEitherSide) {
    struct Case {
        const char* what;
        glm::vec3 p1, p2;
    };
    const Case cases[] = {
        {"target straight below", {0, 0, 0}, {0, -4, 0}},
        {"target at the same height", {0, 0, 0}, {4, 0, 0}},
        {"target below and aside", {1, 2, 0}, {4, -2, 0}},
    };
    // A fixed seed makes the random choice of side repeat from run to run, so the left and right
    // counts are stable.
    engine::Random::InitState(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec3 mid = (c.p1 + c.p2) * 0.5f;
        int left = 0, right = 0;
        for (int i = 0; i < 40; ++i) {
            const glm::vec3 ctrl = BoonusTrailing::GetCtrlPos(c.p1, c.p2, 1.5f);
            EXPECT_NEAR(glm::distance(ctrl, mid), 1.5f, 1e-4f);
            EXPECT_EQ(ctrl.z, 0.0f);
            if (c.p1.x != c.p2.x && c.p1.y != c.p2.y) {
                // From (1, 2) to (4, -2) the middle is (2.5, 0), and 1.5 across the line gives
                // (3.7, 0.9) or (1.3, -0.9).
                EXPECT_NEAR(glm::dot(ctrl - mid, c.p2 - c.p1), 0.0f, 1e-4f) << "across the line";
            } else {
                // With (0, 0) to (4, 0) the point lies on the line itself, at (0.5, 0) or (3.5,
                // 0).
                EXPECT_NEAR(ctrl.y, mid.y, 1e-5f) << "beside the middle, at its height";
            }
            (ctrl.x > mid.x ? right : left) += 1;
        }
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
    }
}

TEST_F(BoonusTrailingTest, ATrailRunsItsCallbackOnArrivalAndGoesOnceItsParticlesDie) {
    // The flight time comes from the host's tuning and is set before SetTarget; 0.3 s is 18
    // frames, between the checks at 15 and 19.
    host.tuning.BoonusTimeTrailTime = 0.3f;
    BoonusTrailing* trail = Trail<BoonusTrailing>(0.4f);
    engine::GameObject* particle = trail->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(particle->activeSelf()) << "off while the trail waits";
    int landed = 0;
    const glm::vec3 target{3.0f, -4.0f, 0.0f};
    trail->SetTarget(target, [&] { ++landed; });
    EXPECT_TRUE(particle->activeSelf());
    Frames(15);  // 0.25 s
    EXPECT_EQ(landed, 0);
    EXPECT_GT(glm::distance(trail->transform()->position(), target), 0.01f);
    Frames(4);
    EXPECT_EQ(landed, 1);
    EXPECT_NEAR(glm::distance(trail->transform()->position(), target), 0.0f, 1e-4f);
    // The trail goes 0.4 + 0.1 = 0.5 s after landing near frame 18, at about 48, so it is on at 46
    // and off at 50.
    Frames(27);  // 0.45 s after arrival
    EXPECT_TRUE(trail->gameObject()->activeSelf()) << "the particles die out first";
    Frames(4);
    EXPECT_FALSE(trail->gameObject()->activeSelf()) << "lifetime + 0.1 s after arrival";
    EXPECT_EQ(landed, 1);

    BoonusTrailing* stopped = Trail<BoonusTrailing>(0.4f);
    int never = 0;
    stopped->SetTarget(target, [&] { ++never; });
    Frames(6);
    stopped->StopAnim();
    EXPECT_FALSE(stopped->gameObject()->activeSelf());
    // 60 frames run well past the 18 the flight would have needed.
    Frames(60);
    EXPECT_EQ(never, 0) << "a stopped trail never lands";
}

TEST_F(BoonusTrailingTest, ARainbowTrailTurnsItsTrailsOnForTheFlightAndGoesTwoSecondsAfter) {
    auto* trail = Trail<game::RainbowTrailing>(0.4f);
    ASSERT_EQ(trail->trBoonus.size(), 1u);
    EXPECT_FALSE(trail->trBoonus[0]->enabled);
    int landed = 0;
    trail->SetTarget({2.0f, -3.0f, 0.0f}, 0.5f, [&] { ++landed; });
    EXPECT_TRUE(trail->trBoonus[0]->enabled);
    Frames(31);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(trail->trBoonus[0]->enabled);
    // Landing at about frame 30 and two seconds on make frame 150; the checks fall at 146 and 152.
    Frames(115);
    EXPECT_TRUE(trail->gameObject()->activeSelf());
    Frames(6);
    EXPECT_FALSE(trail->gameObject()->activeSelf());
}

}  // namespace
