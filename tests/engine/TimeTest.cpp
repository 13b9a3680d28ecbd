#include <string>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

class Runner : public engine::MonoBehaviour {};

class TimeTest : public test::EngineTest {};

// Many levels played in one process run late on the clock: a wait must take
// the frames it takes at start-up, not a frame more or less as the clock's low
// bits fall away.
TEST_F(TimeTest, AWaitLastsTheSameFramesWhereverOnTheClockItStarts) {
    const struct {
        float dt;
        float seconds;
        int frames;
    } waits[] = {
        {1.0f / 60.0f, 0.3f, 18}, {1.0f / 60.0f, 0.02f, 2}, {0.02f, 0.02f, 1},
        {1.0f / 30.0f, 1.0f, 30}, {0.1f, 0.5f, 5},
    };
    const float clockAt[] = {0.0f, 333.3f, 4321.07f, 65432.1f};
    for (const auto& wait : waits) {
        for (const float start : clockAt) {
            SCOPED_TRACE("wait " + std::to_string(wait.seconds) + " s in frames of " + std::to_string(wait.dt) +
                         " s from " + std::to_string(start) + " s");
            SetUp();
            if (start > 0.0f) Frames(1, start);
            ASSERT_NEAR(engine::Time::timeAsDouble(), start, 1e-2);

            Runner* runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
            int resumedAt = -1;
            auto waitFor = [&resumedAt](float seconds) -> engine::Routine {
                const int from = engine::Time::frameCount();
                co_await engine::WaitForSeconds{seconds};
                resumedAt = engine::Time::frameCount() - from;
            };
            runner->StartCoroutine(waitFor(wait.seconds));
            const engine::Ref<engine::GameObject> doomed(engine::GameObject::Create("doomed"));
            engine::Destroy(doomed.Get(), wait.seconds);
            int destroyedAt = -1;
            for (int n = 1; n <= 100 && (resumedAt < 0 || destroyedAt < 0); ++n) {
                Frames(1, wait.dt);
                if (destroyedAt < 0 && !doomed.Get()) destroyedAt = n;
            }
            EXPECT_EQ(resumedAt, wait.frames);
            EXPECT_EQ(destroyedAt, wait.frames);
        }
    }
}

// A run of frames reads the same length wherever on the clock it starts; the
// scaled clock stands still at time scale 0 while the real one goes on.
TEST_F(TimeTest, ARunOfFramesMeasuresTheSameAnywhereOnTheClock) {
    const auto measure = [](float start) {
        test::EngineTest::Frames(1, start);
        const double from = engine::Time::timeAsDouble();
        test::EngineTest::Frames(18, 1.0f / 60.0f);
        return engine::Time::timeAsDouble() - from;
    };
    const double early = measure(0.5f);
    SetUp();
    EXPECT_EQ(measure(4321.07f), early);
    EXPECT_NEAR(early, 0.3, 1e-6);
    EXPECT_EQ(engine::Time::time(), static_cast<float>(engine::Time::timeAsDouble()));

    const double scaled = engine::Time::timeAsDouble();
    const double real = engine::Time::realtimeSinceStartupAsDouble();
    engine::Time::SetTimeScale(0.0f);
    Frames(3, 1.0f);
    EXPECT_EQ(engine::Time::timeAsDouble(), scaled);
    EXPECT_EQ(engine::Time::realtimeSinceStartupAsDouble() - real, 3.0);
}

}  // namespace
