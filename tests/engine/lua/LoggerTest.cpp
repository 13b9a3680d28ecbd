/*
 * Checks the Lua-side logger: how it fills numbered placeholders, what prefix it puts on a line,
 * and what its on/off switch suppresses. Output is observed through LogCapture, which has to be
 * created before the calls it should record. The switch and the engine clock are global, so the
 * fixture's destructor restores both.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/lua/Logger.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::lua::Logger;
using engine::lua::Value;

class LuaLoggerTest : public ::testing::Test {
protected:
    ~LuaLoggerTest() override {
        Logger::SetUseLog(true);
        engine::Time::Reset();
    }
};

TEST_F(LuaLoggerTest, FormatFillsPlaceholders) {
    struct Case {
        const char* format;
        std::vector<Value> args;
        const char* expected;
    };
    // An index with no argument, a non-numeric name and an unclosed brace are left in the text
    // unchanged, and doubled braces yield single ones. A default Value prints as nil.
    const Case cases[] = {
        {"{0}:{1}", {"key", 3}, "key:3"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"{0}{0}", {7}, "77"},
        {"{{0}} is literal", {1}, "{0} is literal"},
        {"missing {2}", {1}, "missing {2}"},
        {"not {x} a placeholder", {1}, "not {x} a placeholder"},
        {"open {0", {1}, "open {0"},
        {"{0} {1} {2}", {true, 0.5, Value()}, "true 0.5 nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(Logger::Format(c.format, c.args), c.expected) << c.format;
}

TEST_F(LuaLoggerTest, LinesCarryTimeAndFrameAndGoToTheEngineLog) {
    // Starting from a reset clock, two complete frames make the frame number 2, which the expected
    // prefixes rely on.
    engine::Time::Reset();
    engine::Time::BeginFrame(0.1f);
    engine::Time::EndFrame();
    engine::Time::BeginFrame(0.1f);
    engine::Time::EndFrame();
    LogCapture log;
    Logger::Log("{0} items", 3);
    Logger::LogWarning("careful");
    Logger::LogError("{0}", "bad");
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, LogType::Log);
    EXPECT_EQ(entries[1].type, LogType::Warning);
    EXPECT_EQ(entries[2].type, LogType::Error);
    // "[hh:mm:ss.mmm][frame] text"
    const std::string& line = entries[0].message;
    // The bracket and time take 13 characters, indexes 0 to 12, so substr(13) begins at the
    // closing bracket. The size is asserted first because the fixed indexes would otherwise run
    // past a short line.
    ASSERT_GE(line.size(), 14u);
    EXPECT_EQ(line[0], '[');
    EXPECT_EQ(line[3], ':');
    EXPECT_EQ(line[6], ':');
    EXPECT_EQ(line[9], '.');
    EXPECT_EQ(line.substr(13), "][2] 3 items");
    EXPECT_NE(entries[2].message.find("][2] bad"), std::string::npos);
}

TEST_F(LuaLoggerTest, SwitchSilencesAllButExceptions) {
    LogCapture log;
    Logger::SetUseLog(false);
    // Covers the plain call and the one with arguments, since both must obey the switch.
    Logger::Log("x");
    Logger::Log("{0}", 1);
    Logger::LogWarning("w");
    Logger::LogError("e");
    EXPECT_TRUE(log.Entries().empty());
    Logger::LogException("still written");
    EXPECT_TRUE(log.Contains(LogType::Exception, "still written"));
    Logger::SetUseLog(true);
    Logger::Log("back");
    EXPECT_TRUE(log.Contains(LogType::Log, "back"));
}

}  // namespace
