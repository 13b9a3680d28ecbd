/*
 * Runs particle systems through simulated frames and checks when they stop, what stopping does to
 * children and live particles, when stop actions run, which JSON fields are read, and how a
 * particle list supplied by the caller ages. A system is configured through its fields, started by
 * Play() or by becoming active, and watched through its state queries. The timing tests step by
 * kDt, which turns seconds into whole frame counts, so a check one frame early and another on the
 * frame itself can pin a moment exactly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/ObjectBuilder.h"
#include "engine/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::ParticleSystemStopAction;
using engine::ParticleSystemStopBehavior;

// A power of two is exact in a float, and so are the sums of these steps: 96 frames are exactly
// 1.5 s. A step such as 1/60 would round and could move an end by a frame.
constexpr float kDt = 1.0f / 64.0f;

// Counts the calls instead of setting a flag, so that a second, unwanted one shows.
class StopListener : public engine::MonoBehaviour, public engine::ParticleSystemStoppedHandler {
public:
    int stopped = 0;
    void OnParticleSystemStopped() override { ++stopped; }
};

class ParticleSystemTest : public test::EngineTest {
protected:
    // Frames until the system stops playing, or -1 within `limit` frames.
    static int FramesUntilStopped(const ParticleSystem* ps, int limit) {
        // Counting from 1 makes the result the number of frames run, the stopping one included.
        for (int i = 1; i <= limit; ++i) {
            Frames(1, kDt);
            if (!ps->isPlaying()) return i;
        }
        return -1;
    }
};

TEST_F(ParticleSystemTest, PlayedSystemEndsAfterDurationPlusLifetime) {
    struct Case {
        float duration;
        float lifetime;
        bool loop;
        bool emission;
        int frames;  // until stopped; -1: still playing after 20 s
    };
    // The expected count is (duration + lifetime) * 64: (1.0 + 0.5) * 64 = 96 and (0.25 + 1.0) *
    // 64 = 80. With no particles to wait for, the lifetime drops out and 1.0 * 64 = 64 is left.
    const Case cases[] = {
        {1.0f, 0.5f, false, true, 96},   // 1.5 s
        {0.25f, 1.0f, false, true, 80},  // 1.25 s
        {1.0f, 0.5f, false, false, 64},  // nothing emitted: only the duration
        {1.0f, 0.5f, true, true, -1},
    };
    for (const Case& c : cases) {
        auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
        ps->duration = c.duration;
        ps->startLifetime = c.lifetime;
        ps->loop = c.loop;
        ps->emissionEnabled = c.emission;
        ps->Play();
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_EQ(FramesUntilStopped(ps, 20 * 64), c.frames) << c.duration << " " << c.lifetime << " " << c.loop;
        // A system that ended by itself has no particles left at that moment, while the looping
        // one is still alive.
        EXPECT_EQ(ps->IsAlive(), c.frames < 0);
    }
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieUnlessClearedAndChildrenFollowTheParent) {
    auto* parent = GameObject::Create("fx");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    auto* ps = parent->AddComponent<ParticleSystem>();
    auto* sub = child->AddComponent<ParticleSystem>();
    // A new system starts playing by default, so both are brought to rest one by one and emptied.
    // Otherwise the check that Play() on the parent starts the child would prove nothing.
    for (ParticleSystem* p : {ps, sub}) {
        p->playOnAwake = false;
        p->loop = true;
        p->startLifetime = 0.5f;
        p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    }
    ps->Play();
    EXPECT_TRUE(sub->isPlaying());
    // One second is twice the lifetime, so by now particles of every age are present, the youngest
    // just emitted.
    Frames(64, kDt);

    // Without the clearing behaviour only emission ends. The youngest particle has 0.5 s left,
    // which is 32 frames: the system is alive after 31 and dead after one more, though isPlaying
    // is false at once.
    ps->Stop(false);  // the child goes on
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(sub->isPlaying());
    Frames(31, kDt);
    EXPECT_TRUE(ps->IsAlive(false));
    Frames(1, kDt);
    EXPECT_FALSE(ps->IsAlive(false));
    EXPECT_TRUE(ps->IsAlive(true));  // the child is still alive

    // Clearing removes the particles immediately, so no frame is needed before the checks, and
    // `true` carries the stop to the child.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(sub->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, StopActionsRunOnceWhenTheLastParticleDies) {
    auto* withCallback = GameObject::Create("cb");
    auto* listener = withCallback->AddComponent<StopListener>();
    auto* a = withCallback->AddComponent<ParticleSystem>();
    // Play() is not called: the system starts by default, and fields set before the first frame
    // still count. Both systems end after (0.5 + 0.25) * 64 = 48 frames, so 47 must show nothing
    // and the 48th must run both actions.
    a->stopAction = ParticleSystemStopAction::Callback;
    a->duration = 0.5f;
    a->startLifetime = 0.25f;

    auto* disabling = GameObject::Create("off");
    auto* b = disabling->AddComponent<ParticleSystem>();
    b->stopAction = ParticleSystemStopAction::Disable;
    b->duration = 0.5f;
    b->startLifetime = 0.25f;

    Frames(47, kDt);
    EXPECT_EQ(listener->stopped, 0);
    EXPECT_TRUE(disabling->activeSelf());
    Frames(1, kDt);  // 0.75 s
    EXPECT_EQ(listener->stopped, 1);
    EXPECT_FALSE(disabling->activeSelf());
    // A further second shows that the action is not repeated while the system stays stopped.
    Frames(64, kDt);
    EXPECT_EQ(listener->stopped, 1);

    // A looping system would not end by itself. Stopping it with a clear leaves no particle to
    // wait for, so the callback runs inside Stop(), and playing again has made it due once more.
    a->loop = true;
    a->Play();
    a->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(listener->stopped, 2);
}

TEST_F(ParticleSystemTest, TemplateFieldsAreReadAndActivationReplaysOnlyWithPlayOnAwake) {
    // SetUp() of this fixture does not register the components, and the JSON needs them by name.
    engine::RegisterEngineComponents();
    // The number 1 for stopAction must arrive as Disable.
    const auto doc = nlohmann::json::parse(R"({"name": "Fx", "components": [
        {"type": "ParticleSystem", "fields": {"duration": 0.5, "startLifetime": 0.25, "loop": false,
                                              "randomSeed": 42, "useAutoRandomSeed": false, "stopAction": 1}},
        {"type": "ParticleSystemRenderer", "fields": {"sortingOrder": 3}}],
      "children": [{"name": "Quiet", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}]})");
    GameObject* go = engine::Instantiate(engine::ObjectBuilder::BuildTemplate(doc, "Fx.prefab"));
    auto* ps = go->GetComponent<ParticleSystem>();
    auto* quiet = go->transform()->Find("Quiet")->gameObject()->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->randomSeed, 42u);
    EXPECT_FALSE(ps->useAutoRandomSeed);
    EXPECT_EQ(ps->stopAction, ParticleSystemStopAction::Disable);
    EXPECT_EQ(go->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder, 3);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());

    // "Quiet" is started by hand so that deactivation has something to stop and clear; activation
    // must then leave it at rest.
    quiet->Play();
    Frames(10, kDt);
    go->SetActive(false);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_FALSE(quiet->IsAlive());
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // The ten frames played earlier are forgotten: activation starts over from zero.
    EXPECT_FLOAT_EQ(ps->time(), 0.0f);
    EXPECT_FALSE(quiet->isPlaying());
    Frames(48, kDt);  // 0.75 s: stopped, and the stop action deactivates the object
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(ParticleSystemTest, TheLiveListAgesWithTheFrameAndSimulatePausesTheSystem) {
    GameObject* go = GameObject::Create("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->maxParticles = 2;
    engine::Particle p;
    p.velocity = {10.0f, 0.0f, 0.0f};
    p.remainingLifetime = 0.5f;
    engine::Particle longer = p;
    longer.remainingLifetime = 2.0f;
    // Of the three, `p` and the first `longer` fit under the cap.
    ps->SetParticles({p, longer, longer});
    EXPECT_EQ(ps->particleCount(), 2) << "capped at maxParticles";

    // A quarter second takes `p` from 0.5 to 0.25 s of life and moves it by 10 * 0.25 = 2.5.
    Frames(1, 0.25f);
    engine::Particle out[4];
    ASSERT_EQ(ps->GetParticles(out, 4), 2);
    EXPECT_FLOAT_EQ(out[0].remainingLifetime, 0.25f);
    EXPECT_FLOAT_EQ(out[0].position.x, 2.5f);
    // Now `p` reaches zero and is dropped; the other particle has 1.5 s left.
    Frames(1, 0.25f);
    EXPECT_EQ(ps->particleCount(), 1) << "a particle whose life ran out goes";

    // Simulate() carries on from the current list, 1.5 - 0.5 = 1.0, and leaves the system paused.
    ps->Simulate(0.5f, false, false);
    EXPECT_TRUE(ps->isPaused());
    ASSERT_EQ(ps->GetParticles(out, 1), 1);
    EXPECT_FLOAT_EQ(out[0].remainingLifetime, 1.0f);
    Frames(2, 0.25f);
    ps->GetParticles(out, 1);
    EXPECT_FLOAT_EQ(out[0].remainingLifetime, 1.0f) << "a paused system waits for the next Simulate";
    // Play() ends the pause and keeps the particle, so the next frame brings it from 1.0 to 0.75.
    ps->Play();
    Frames(1, 0.25f);
    ps->GetParticles(out, 1);
    EXPECT_FLOAT_EQ(out[0].remainingLifetime, 0.75f);

    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
