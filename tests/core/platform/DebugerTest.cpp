/*
 * Checks which log calls reach the listeners at each level and how listeners are added, removed
 * and shielded from each other's failures. The event and the level are static, so the fixture
 * resets both around each test.
 */
#include "core/platform/Debuger.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace game::SDK::Scripts::Utils;

class DebugerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debuger::debugerEvent.Clear();
        Debuger::SetLogType(LogType::info);
    }
    // Running the same reset again leaves no handler behind that refers to a finished test's
    // locals.
    void TearDown() override { SetUp(); }
};

TEST_F(DebugerTest, LevelDecidesWhichLinesAreRaised) {
    struct Case {
        LogType level;
        std::vector<std::string> expected;
    };
    // Each level lets through its own lines and the more severe ones, so the list grows by one
    // name per step.
    const Case cases[] = {
        {LogType::error, {"logError"}},
        {LogType::warning, {"logError", "logWarning"}},
        {LogType::info, {"logError", "logWarning", "log"}},
        {LogType::debug, {"logError", "logWarning", "log", "logDebug"}},
    };
    std::vector<std::string> raised;
    Debuger::Handler record = [&raised](const std::string& level, const std::string& msg) {
        raised.push_back(level);
        EXPECT_EQ(msg, "m");
    };
    // Added once for all cases; the list is cleared per case instead.
    Debuger::debugerEvent.Add(record);
    for (const Case& c : cases) {
        raised.clear();
        Debuger::SetLogType(c.level);
        Debuger::LogError("m");
        Debuger::LogWarning("m");
        Debuger::Log("m");
        Debuger::LogDebug("m");
        EXPECT_EQ(raised, c.expected) << static_cast<int>(c.level);
    }
}

TEST_F(DebugerTest, FailingHandlerIsIgnoredAndRemovedHandlerHearsNothing) {
    int heard = 0;
    Debuger::Handler failing = [](const std::string&, const std::string&) { throw std::runtime_error("x"); };
    // Kept in a named variable because Remove is given the same handler that was added.
    Debuger::Handler counting = [&heard](const std::string&, const std::string&) { ++heard; };
    EXPECT_NO_THROW(Debuger::LogError("nobody listens"));
    Debuger::debugerEvent.Add(counting);
    Debuger::debugerEvent.Add(failing);
    // The counting handler hears the line, and the exception from the failing one does not reach
    // the caller.
    EXPECT_NO_THROW(Debuger::LogError("a"));
    EXPECT_EQ(heard, 1);
    Debuger::debugerEvent.Remove(counting);
    Debuger::LogError("b");
    EXPECT_EQ(heard, 1);
}

}  // namespace
