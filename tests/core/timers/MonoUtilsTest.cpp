/*
 * Tests the delayed-call helpers MonoUtils and MonoStub, both reached through Ins(). Actions write
 * their label and the current game time into a journal, so one comparison checks which calls ran,
 * in what order and when. Time moves in quarter-second frames.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/timers/MonoStub.h"
#include "core/timers/MonoUtils.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "tests/support/EngineFixture.h"

using game::MonoStub;
using game::MonoUtils;

namespace {

constexpr float kStep = 0.25f;

class MonoUtilsTest : public test::EngineTest {
protected:
    void TearDown() override {
        // The time scale is global, and one test doubles it; left that way it would speed up the
        // tests that follow.
        engine::Time::SetTimeScale(1.0f);
        test::EngineTest::TearDown();
    }
    static void Step(int n = 1) { Frames(n, kStep); }

    engine::Action Note(std::string label) {
        return [this, label] { journal.push_back(label + "@" + std::to_string(engine::Time::time())); };
    }
    std::vector<std::string> journal;
};

TEST_F(MonoUtilsTest, DelayCallFuncCallsAfterItsTime) {
    MonoUtils::Ins()->DelayCallFunc(1.0f, Note("a"));
    MonoUtils::Ins()->DelayCallFunc(0.5f, nullptr);
    EXPECT_NE(engine::GameObject::Find("_Singleton(MonoUtils)"), nullptr);
    Step(8);
    EXPECT_EQ(journal, (std::vector<std::string>{"a@1.000000"}));
}

TEST_F(MonoUtilsTest, MonoStubIsOneInstanceKeptAcrossScenes) {
    MonoStub* stub = MonoStub::Ins();
    EXPECT_EQ(MonoStub::Ins(), stub);
    EXPECT_EQ(stub->gameObject()->scene(), engine::World::Get().DontDestroyScene());
}

TEST_F(MonoUtilsTest, SlotCallsWhatIsStoredWhenTheWaitEnds) {
    MonoStub* stub = MonoStub::Ins();
    stub->DelayCall1(1.0f, Note("first"));
    Step(2);
    // The wait does not keep its own copy of the action; it reads the slot when it ends, so a
    // replacement made at 0.5 s is what runs at 1.0 s.
    stub->callback1 = Note("replaced");
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"replaced@1.000000"}));
}

TEST_F(MonoUtilsTest, StopCallStopsEveryWaitOfItsSlotOnly) {
    MonoStub* stub = MonoStub::Ins();
    stub->DelayCall1(0.5f, Note("one"));
    // A second wait in the same slot does not cancel the first, so StopCall1 has two to stop.
    stub->DelayCall1(0.75f, Note("one"));
    stub->DelayCall2(0.5f, Note("two"));
    Step();
    stub->StopCall1();
    Step(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"two@0.500000"}));
}

TEST_F(MonoUtilsTest, WaitForTimeScalesItsWaitAndStartsOnlyWhenStarted) {
    engine::Time::SetTimeScale(2.0f);
    // Creating the routine starts nothing. Four frames at double speed move game time to 2 s, and
    // only then is it started; it waits 1 × 2 = 2 s of game time, so it ends at 4 s.
    engine::Routine routine = MonoStub::WaitForTime(1.0f, Note("waited"));
    Step(4);
    EXPECT_TRUE(journal.empty());
    MonoStub::Ins()->StartCoroutine(std::move(routine));
    Step(3);  // 1.5 s of game time: not yet 1 × 2
    EXPECT_TRUE(journal.empty());
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"waited@4.000000"}));
}

}  // namespace
