/*
 * Runs coroutines through the engine's frame loop and checks when they resume, what stops them and
 * what they release. The fixture makes a fresh Runner as owner; each test starts routines on it,
 * steps time with Frames and reads back a Trace, a tick counter or the world's count of live
 * routines. Trace stamps each step with the frame number, so a test can tell "resumed" from
 * "resumed in the right frame".
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "tests/support/EngineFixture.h"

using engine::Coroutine;
using engine::GameObject;
using engine::Routine;

namespace {

class Runner : public engine::MonoBehaviour {};

struct Trace {
    std::vector<std::string> steps;
    // Gives the frame of the first entry for the step, or -1 if it was not recorded. The "@" is
    // part of the prefix, so a step does not match a longer one that begins with the same words.
    // For "next@1" the number is read from position 5, giving 1.
    int frameOf(const std::string& step) const {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].rfind(step + "@", 0) == 0) return std::stoi(steps[i].substr(step.size() + 1));
        return -1;
    }
    void Mark(const std::string& step) { steps.push_back(step + "@" + std::to_string(engine::Time::frameCount())); }
};

// The coroutine stores the reference, not a copy, so the Trace must outlive the routine.
Routine Waits(Trace& t) {
    t.Mark("begin");
    co_await engine::NextFrame{};
    t.Mark("next");
    co_await engine::WaitForSeconds{0.5f};
    t.Mark("seconds");
    co_await engine::WaitForEndOfFrame{};
    t.Mark("eof");
}

class CoroutineTest : public test::EngineTest {
protected:
    Runner* runner = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        runner = GameObject::Create("runner")->AddComponent<Runner>();
    }
};

TEST_F(CoroutineTest, WaitsResumeAtTheirFrames) {
    Trace t;
    runner->StartCoroutine(Waits(t));
    EXPECT_EQ(t.frameOf("begin"), 0);  // runs at once up to its first wait
    Frames(1, 0.1f);
    EXPECT_EQ(t.frameOf("next"), 1);  // resumed in the frame after it was started
    Frames(4, 0.1f);                  // 0.4 s after the wait began
    EXPECT_EQ(t.frameOf("seconds"), -1);
    // The wait began in frame 1; frames 2 to 5 add 0.4 s, and frame 6 brings it to the half
    // second.
    Frames(1, 0.1f);
    EXPECT_EQ(t.frameOf("seconds"), 6);
    EXPECT_EQ(t.frameOf("eof"), 6);  // end of frame: same frame
}

TEST_F(CoroutineTest, WaitUntilAndNestedRoutine) {
    bool gate = false;
    Trace t;
    // A lambda coroutine reads its captures from the lambda object, not from its own frame. The
    // lambda therefore has to stay in scope while the routine is suspended, which is why it is a
    // named local.
    auto inner = [&t]() -> Routine {
        co_await engine::NextFrame{};
        t.Mark("inner");
    };
    auto outer = [&]() -> Routine {
        co_await engine::WaitUntil{[&] { return gate; }};
        t.Mark("gate");
        co_await inner();
        t.Mark("after");
    };
    runner->StartCoroutine(outer());
    Frames(3);
    EXPECT_TRUE(t.steps.empty());
    // The gate opens after frame 3, so the condition is first found true in frame 4. The inner
    // routine starts in that same frame and its own wait moves "inner" to frame 5.
    gate = true;
    Frames(1);
    EXPECT_EQ(t.frameOf("gate"), 4);
    Frames(1);
    EXPECT_EQ(t.frameOf("inner"), 5);
    EXPECT_EQ(t.frameOf("after"), 5);  // the outer goes on as soon as the inner ends
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::NextFrame{};
    }
}

TEST_F(CoroutineTest, StopsWithOwnerDeactivationDestructionAndOnRequest) {
    int a = 0, b = 0, c = 0;
    Coroutine ca = runner->StartCoroutine(Forever(a));
    auto* other = GameObject::Create("other")->AddComponent<Runner>();
    other->StartCoroutine(Forever(b));
    auto* third = GameObject::Create("third")->AddComponent<Runner>();
    third->StartCoroutine(Forever(c));
    Frames(2);
    // One tick when it was started, plus one in each of the two frames.
    EXPECT_EQ(a, 3);
    runner->StopCoroutine(ca);
    // Deactivation stops the routine at once, so b stays at 3, while Destroy leaves the third
    // owner one more frame.
    other->gameObject()->SetActive(false);
    engine::Destroy(third->gameObject());
    Frames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 4);  // its last frame still ran before the deferred destroy
    EXPECT_EQ(engine::World::Get().Routines().Count(), 0u);
}

TEST_F(CoroutineTest, RoutineThatThrowsIsLoggedAndEnds) {
    engine::LogCapture log;
    auto bad = []() -> Routine {
        // The wait puts the throw inside the frame loop rather than inside StartCoroutine, so it
        // is the loop that has to catch it.
        co_await engine::NextFrame{};
        throw std::runtime_error("boom");
    };
    runner->StartCoroutine(bad());
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "boom"));
    EXPECT_EQ(engine::World::Get().Routines().Count(), 0u);
}

TEST_F(CoroutineTest, RoutineMayStopAllOfItsOwnersRoutinesIncludingItself) {
    int ticks = 0;
    Trace t;
    auto self = [&]() -> Routine {
        co_await engine::NextFrame{};
        // Stopping does not unwind the running body: it goes on to its next co_await and is not
        // resumed from there.
        runner->StopAllCoroutines();
        t.Mark("still running until it suspends");
        co_await engine::NextFrame{};
        t.Mark("never");
    };
    // Started before self, so it also resumes first in frame 1. It ticks once here and once in
    // that frame, which gives the 2 checked below.
    runner->StartCoroutine(Forever(ticks));
    runner->StartCoroutine(self());
    Frames(3);
    EXPECT_EQ(t.frameOf("never"), -1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(CoroutineTest, StoppingAWaitingRoutineReleasesItsCapturesOnce) {
    auto shared = std::make_shared<int>(0);
    // The pointer is a parameter, not a capture, so the coroutine's frame holds its own copy and
    // destroying that frame releases it.
    auto wait = [](std::shared_ptr<int> sp) -> Routine {
        for (;;) {
            auto condition = [sp] { return *sp > 0; };  // named: see WaitUntil
            co_await engine::WaitUntil{condition};
        }
    };
    runner->StartCoroutine(wait(shared));
    Frames(2);
    EXPECT_GT(shared.use_count(), 1);
    // Destroy is deferred, so one more frame is needed before the routine's copies go and only the
    // local reference is left.
    engine::Destroy(runner->gameObject());
    Frames(1);
    EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(CoroutineTest, InactiveOwnerCannotStart) {
    engine::LogCapture log;
    runner->gameObject()->SetActive(false);
    int ticks = 0;
    // The refusal comes before the body runs at all: even the tick ahead of the first wait is
    // missing.
    EXPECT_FALSE(runner->StartCoroutine(Forever(ticks)));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "inactive"));
}

}  // namespace

TEST_F(CoroutineTest, RoutineWhoseOwnerWentStartsNoNestedRoutine) {
    Trace t;
    auto inner = [&t]() -> Routine {
        t.Mark("inner");
        co_return;
    };
    auto outer = [&]() -> Routine {
        co_await engine::NextFrame{};
        // The owner goes while its routine is executing, and the body still reaches the next line.
        // There inner() only creates the routine; its body would run once started, so no "inner"
        // is marked and the outer is not resumed.
        engine::DestroyImmediate(runner->gameObject());
        co_await inner();  // the owner is gone: nothing starts under it
        t.Mark("after");
    };
    runner->StartCoroutine(outer());
    Frames(2);
    EXPECT_EQ(t.frameOf("inner"), -1);
    EXPECT_EQ(t.frameOf("after"), -1);
    EXPECT_EQ(engine::World::Get().Routines().Count(), 0u);
}
