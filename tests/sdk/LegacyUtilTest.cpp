/*
 * Covers the older utility classes: frame-driven coroutines, timers built on them, a server clock,
 * text conversions and file loading. CoroutineBlock advances its routines as frames pass, so the
 * timing tests step frames of a known length and count how much simulated time has gone by. The
 * conversion and date tests need no engine and run as plain tests.
 */
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "sdk/CoroutineBlock.h"
#include "sdk/CoroutineUtils.h"
#include "sdk/TimeUtil.h"
#include "sdk/WWWHelper.h"
#include "sdk/XUtil.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace util = game::Tavrin::Core::Util;

namespace {

class LegacyUtilTest : public test::EngineTest {
protected:
    void TearDown() override {
        // The block is a singleton, so routines left running here would otherwise go on in the
        // next test.
        util::CoroutineBlock::ResetInstance();
        EngineTest::TearDown();
    }
};

// The coroutine body runs after this call has returned. The name is therefore taken by value,
// since a reference to a temporary would dangle, and the log must outlive the routine.
util::Enumerator Steps(std::vector<std::string>* log, std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        log->push_back(name + std::to_string(i));
        co_yield nullptr;
    }
    log->push_back(name + "end");
}

util::Enumerator WaitThenNote(std::vector<float>* at, float seconds) {
    co_yield std::make_shared<util::WaitForSeconds>(seconds);
    at->push_back(engine::Time::time());
}

// Routine a has no steps and ends in the first pass. Its removal must not make that pass skip b,
// which stands behind it.
TEST_F(LegacyUtilTest, APassAdvancesEveryRoutineAlsoAfterOneEnds) {
    std::vector<std::string> log;
    auto& block = util::CoroutineBlock::Ins();
    block.StartCoroutine(util::MakeEnumerator(Steps(&log, "a", 0)));
    block.StartCoroutine(util::MakeEnumerator(Steps(&log, "b", 1)));
    EXPECT_TRUE(log.empty());  // started routines wait for the first pass
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"aend", "b0"}));
    EXPECT_EQ(block.Count(), 1u);
    Frames(1);
    EXPECT_EQ(log.back(), "bend");
    EXPECT_EQ(block.Count(), 0u);
}

TEST_F(LegacyUtilTest, WaitForSecondsCountsFrameTime) {
    std::vector<float> at;
    util::CoroutineBlock::Ins().StartCoroutine(util::MakeEnumerator(WaitThenNote(&at, 1.0f)));
    Frames(4, 0.25f);  // the first pass yields the wait; three passes tick 0.75 s
    EXPECT_TRUE(at.empty());
    Frames(1, 0.25f);
    ASSERT_EQ(at.size(), 1u);
    // The first pass, at 0.25 s, only starts the wait. Four more passes of 0.25 s complete the 1
    // s, which gives 1.25.
    EXPECT_FLOAT_EQ(at[0], 1.25f);
}

// The object passed to setTimeOut gets a Valid component but does not own the timer: the call
// still comes after the object is destroyed. 16 frames make 0.8 s, before the 1 s limit, and 8
// more make 1.2 s.
TEST_F(LegacyUtilTest, TimeOutRunsOnceEvenAfterItsObjectIsGone) {
    engine::GameObject* a = engine::GameObject::Create("a");
    const engine::Ref<engine::GameObject> ref(a);
    int calls = 0;
    util::CoroutineUtils::setTimeOut([&] { ++calls; }, 1.0f, a);
    ASSERT_NE(a->GetComponent<util::Valid>(), nullptr);
    EXPECT_TRUE(util::CoroutineUtils::isValid(ref));
    engine::Destroy(a);
    Frames(16, 0.05f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(util::CoroutineUtils::isValid(ref));
    Frames(8, 0.05f);
    EXPECT_EQ(calls, 1);
    Frames(30, 0.05f);
    EXPECT_EQ(calls, 1);
}

TEST_F(LegacyUtilTest, IntervalRepeatsUntilClearedAlsoFromItsOwnCall) {
    int calls = 0;
    util::IEnumerator interval;
    // The lambda captures the handle by reference because it is assigned only once setInterval
    // returns. By the third call it holds the running interval.
    interval = util::CoroutineUtils::setInterval(
        [&] {
            if (++calls == 3) util::CoroutineUtils::clear(interval);
        },
        0.5f);
    // 10 s would be time for many more calls at 0.5 s, so a count of 3 shows that clearing from
    // inside the call takes effect.
    Frames(40, 0.25f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(util::CoroutineBlock::Ins().Count(), 0u);
}

TEST_F(LegacyUtilTest, ServerClockTicks) {
    // The fixed step matches the frame length, so one fixed step falls in each of the 60 frames.
    engine::Time::SetFixedDeltaTime(1.0f);
    util::TimeUtil* clock = util::TimeUtil::Ins();
    int minutes = 0, seconds = 0, set = 0;
    clock->mTimeTickMinuteCall.AddListener([&] { ++minutes; });
    clock->mTimeTickSecondCall.AddListener([&] { ++seconds; });
    clock->SetServerTimeCb.AddListener([&] { ++set; });
    clock->SetSetverTime(1000);
    EXPECT_EQ(set, 1);
    Frames(60, 1.0f);
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(seconds, 60);
    EXPECT_DOUBLE_EQ(clock->CurServerTime(), 1060.0);
    EXPECT_EQ(util::TimeUtil::DateTimeToTimeStamp(clock->GetCurServerDateTime()), 1060);
}

TEST(TimeUtilTest, WindowOfTheDay) {
    struct Case {
        const char* start;
        const char* end;
        int hour;
        bool open;
    };
    // A start later than the end means a window across midnight, so 23 and 5 are inside
    // 22:00-06:00 and 12 is not. Both limits are excluded: hour 22 fails at the start of one
    // window and 18 at the end of another. Texts with a date work as well.
    const Case cases[] = {
        {"22:00", "06:00", 23, true},
        {"22:00", "06:00", 5, true},
        {"22:00", "06:00", 22, false},
        {"22:00", "06:00", 12, false},
        {"08:00", "18:00", 12, true},
        {"08:00", "18:00", 18, false},
        {"01/01/2020 08:00:00", "01/01/2020 18:00:00", 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + std::to_string(c.hour));
        // The third argument is the time of day in seconds, so 23 becomes 82800.
        EXPECT_EQ(util::TimeUtil::IsAtThatTime(c.start, c.end, c.hour * 3600), c.open);
    }
    engine::LogCapture log;
    EXPECT_FALSE(util::TimeUtil::IsAtThatTime("late", "06:00", 0));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "not a time window"));
}

TEST(TimeUtilTest, StampOfALocalDateReadsTheHourFrom0To23) {
    const char* saved = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedTz = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // The month comes first, so this is 2 January. Midnight of that day is 1577923200, and
    // 13:04:05 adds 47045 seconds. Hour 24 is rejected with 0.
    EXPECT_EQ(util::TimeUtil::DateTimeToTimeStamp(std::string("01/02/2020 13:04:05")), 1577970245);
    EXPECT_EQ(util::TimeUtil::DateTimeToTimeStamp(std::string("01/02/2020 00:00:00")), 1577923200);
    EXPECT_EQ(util::TimeUtil::DateTimeToTimeStamp(std::string("01/02/2020 24:00:00")), 0);
    // The checks above are EXPECTs, which do not leave the test, so the time zone is restored even
    // when one fails.
    if (saved) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(XUtilTest, Conversions) {
    struct Case {
        const char* text;
        int value;
        bool flag;
        bool logged;
    };
    // An empty text is 0 without an error, surrounding blanks are ignored, and a text that is no
    // number or does not fit an int gives 0 with a log line. The flag is true only for values
    // above zero, so -3 is false.
    const Case cases[] = {{"", 0, false, false},         {"0", 0, false, false},   {"1", 1, true, false},
                          {" 42 ", 42, true, false},     {"-3", -3, false, false}, {"abc", 0, false, true},
                          {"9999999999", 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture per case keeps an error logged by an earlier text from counting here.
        engine::LogCapture log;
        EXPECT_EQ(util::XUtil::string2int(c.text), c.value);
        EXPECT_EQ(log.Contains(engine::LogType::Error, std::string("string2int error str = ") + c.text), c.logged);
        EXPECT_EQ(util::XUtil::string2bool(c.text), c.flag);
    }
    EXPECT_EQ(util::XUtil::string2long("9999999999"), 9999999999LL);
    EXPECT_FLOAT_EQ(util::XUtil::string2float("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(util::XUtil::string2float(""), 0.0f);
    // Unlike string2int, string2float throws on bad text, so its callers have to expect an
    // exception.
    EXPECT_THROW(util::XUtil::string2float("x"), std::invalid_argument);
    EXPECT_EQ(util::XUtil::sortAsc(3, 3), 0);
    EXPECT_EQ(util::XUtil::sortAsc(4, 3), 1);
    EXPECT_EQ(util::XUtil::sortAsc(2, 3), -1);
    EXPECT_EQ(util::MD5::GetMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(util::BuildUtils::DeviceTypeName(), "android");
}

TEST_F(LegacyUtilTest, ShippedFilesAndTextResources) {
    test::TempDir dir;
    dir.Write("data/t.json", "{\"a\":1}");
    dir.Write("Resources/cfg/table.txt", "rows");
    engine::Application::streamingAssetsPath = (dir.Path() / "data").string();
    engine::Resources::SetRoot((dir.Path() / "Resources").string());
    util::WWWHelper* helper = util::WWWHelper::Ins();
    EXPECT_EQ(helper->loadJson("t.json"), "{\"a\":1}");
    // The JSON text is seven characters long, and the binary loader must return the same number of
    // bytes.
    EXPECT_EQ(helper->loadTableBin("t.json").size(), 7u);
    EXPECT_EQ(helper->loadTextAsset("cfg/table.txt"), std::optional<std::string>("rows"));
    engine::LogCapture log;
    EXPECT_EQ(helper->loadJson("none.json"), "");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "WWWHelper: cannot read"));
    // A missing text asset gives nullopt, whereas a missing JSON file gives an empty string and a
    // log line.
    EXPECT_EQ(helper->loadTextAsset("cfg/none.txt"), std::nullopt);
    // Both roots are global and point into the temporary directory, so they are cleared before it
    // goes away.
    engine::Resources::SetRoot("");
    engine::Application::streamingAssetsPath.clear();
}

}  // namespace
