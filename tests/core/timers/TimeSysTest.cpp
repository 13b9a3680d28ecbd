/*
 * Tests TimeSys, which runs tasks after a delay measured in time or in frames. Callbacks record
 * the frame number they run in, so expectations are lists of frames. Some tests call SetUp again
 * inside a loop to get a fresh clock, frame count and component for each case.
 */
#include <vector>

#include <gtest/gtest.h>

#include "core/timers/TimeSys.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

using game::TimeSys;
using game::TimeType;

namespace {

class TimeSysTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        sys = engine::GameObject::Create("TimeSys")->AddComponent<TimeSys>();
    }

    engine::Action Note() {
        return [this] { fired.push_back(engine::Time::frameCount()); };
    }

    TimeSys* sys = nullptr;
    std::vector<int> fired;  // frame numbers of the calls
};

TEST_F(TimeSysTest, InstanceIsFoundNeverMade) {
    EXPECT_EQ(TimeSys::Instance(), sys);
    // Resetting the player destroys the component, and asking for the instance afterwards must
    // give null without creating a new object.
    engine::Player::Reset();
    EXPECT_EQ(TimeSys::Instance(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("TimeSys"), nullptr);
}

TEST_F(TimeSysTest, TimerTaskConvertsItsUnitAndCountsDown) {
    struct Case {
        float delay;
        TimeType type;
        int num;
        std::vector<int> expected;  // frames of 1 s within 200 s
    };
    // A delay that ends exactly on a frame fires on the next one, so 60 s gives frame 61. Repeats
    // count from the previous call: 30 s gives 31, 62 and 93. A delay ending between frames, such
    // as 0.03125 h = 112.5 s, fires on the first frame after it, 113.
    const std::vector<Case> cases = {
        {1, TimeType::Minute, 1, {61}},
        {30, TimeType::Second, 3, {31, 62, 93}},
        {40000, TimeType::Millisecond, 2, {41, 82}},
        {0.03125f, TimeType::Hour, 1, {113}},   // 112.5 s
        {1.0f / 1024, TimeType::Day, 1, {85}},  // 84.375 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.front());
        SetUp();
        fired.clear();
        sys->AddTimerTask(c.delay, Note(), c.type, c.num);
        Frames(200, 1.0f);
        EXPECT_EQ(fired, c.expected);
        EXPECT_TRUE(sys->timerTasks.empty());
        EXPECT_TRUE(sys->tIDs.empty());
    }
}

TEST_F(TimeSysTest, ForeverTaskRepeatsUntilDeleted) {
    const int id = sys->AddTimerTask(1, Note(), TimeType::Second, -1);
    Frames(7, 1.0f);
    EXPECT_EQ(fired, (std::vector<int>{2, 4, 6}));
    EXPECT_TRUE(sys->DelTimerTask(id));
    // Deleting the same id twice reports false the second time, so callers can tell whether a task
    // was still there.
    EXPECT_FALSE(sys->DelTimerTask(id));
    Frames(4, 1.0f);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimeSysTest, FrameTasksCountFrames) {
    sys->AddFrameTimerTask(2, Note(), 2);
    Frames(10);
    EXPECT_EQ(fired, (std::vector<int>{3, 6}));
    EXPECT_TRUE(sys->frameTasks.empty());
}

TEST_F(TimeSysTest, ReplacedTaskKeepsItsIdAndCanStillBeDeleted) {
    const int id = sys->AddTimerTask(10, Note(), TimeType::Second, -1);
    EXPECT_FALSE(sys->RepTimerTask(id + 100, 1, Note(), TimeType::Second, 1));
    ASSERT_TRUE(sys->RepTimerTask(id, 1, Note(), TimeType::Second, -1));
    Frames(3, 1.0f);
    EXPECT_EQ(fired, (std::vector<int>{2}));
    // The timer task is removed before the frame task is tried, since both write to the same list.
    EXPECT_TRUE(sys->DelTimerTask(id));

    const int frameId = sys->AddFrameTimerTask(50, Note(), 1);
    ASSERT_TRUE(sys->RepFrameTimerTask(frameId, 1, Note(), -1));
    fired.clear();
    Frames(4);
    // Three frames have passed when the task is added, so a one-frame delay first fires on frame 5
    // and then on 7.
    EXPECT_EQ(fired, (std::vector<int>{5, 7}));
    EXPECT_TRUE(sys->DelFrameTimerTask(frameId));
}

TEST_F(TimeSysTest, TaskMayRemoveItselfAndOthersWhileTheyRun) {
    int selfId = 0;
    int otherId = 0;
    // The lambda captures by reference because the ids are known only after the tasks have been
    // added. This task was added first and runs first, so it deletes the other before that one has
    // run even once; the list then holds just the -1 marker.
    selfId = sys->AddFrameTimerTask(
        0,
        [&] {
            fired.push_back(-1);
            sys->DelFrameTimerTask(selfId);
            sys->DelFrameTimerTask(otherId);
        },
        -1);
    otherId = sys->AddFrameTimerTask(0, Note(), -1);
    Frames(5);
    EXPECT_EQ(fired, (std::vector<int>{-1}));
    EXPECT_TRUE(sys->frameTasks.empty());
}

TEST_F(TimeSysTest, IdsSkipThoseInUseAndWrap) {
    const int first = sys->AddFrameTimerTask(1, Note(), 1);
    EXPECT_EQ(first, 1);
    // No frame runs here, so the tasks stay pending and their ids stay in use. The counter gives
    // 2147483646 and then wraps to 0, one short of the largest int; the next id skips 1, which the
    // first task holds.
    sys->tID = 2147483645;
    EXPECT_EQ(sys->AddFrameTimerTask(1, Note(), 1), 2147483646);
    EXPECT_EQ(sys->AddFrameTimerTask(1, Note(), 1), 0);  // wraps
    EXPECT_EQ(sys->AddFrameTimerTask(1, Note(), 1), 2);  // 1 is taken
}

TEST_F(TimeSysTest, ATimerTaskLastsTheSameFramesWhereverOnTheClockItStarts) {
    for (const float start : {0.0f, 333.3f, 4321.07f, 65432.1f}) {
        SCOPED_TRACE(start);
        SetUp();
        // One long frame moves the clock to the start value. A float near 65432 can only step by
        // about 0.004 s, so a due time computed at that precision could slip by a frame; the
        // expected spacing stays at 18 frames.
        if (start > 0.0f) Frames(1, start);
        fired.clear();
        const int from = engine::Time::frameCount();
        sys->AddTimerTask(300, Note(), TimeType::Millisecond, 2);
        Frames(60);
        EXPECT_EQ(fired, (std::vector<int>{from + 18, from + 36}));
    }
}

}  // namespace
