/*
 * Checks the logging front end: which calls the switch silences, which level each call writes to
 * and how placeholders are filled. Each test writes through LogCtrl and reads the lines back from
 * a LogCapture. The switch is static and shared with the Lua logger, so the fixture turns it on
 * again after each test.
 */
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/LogCtrl.h"
#include "engine/Log.h"
#include "engine/lua/Logger.h"

using engine::LogCapture;
using engine::LogType;
using game::LogCtrl;

namespace {

class LogCtrlTest : public ::testing::Test {
protected:
    void TearDown() override { LogCtrl::SetIsLog(true); }
};

TEST_F(LogCtrlTest, SwitchOffSilencesLinesButNotExceptions) {
    LogCapture capture;
    LogCtrl::SetIsLog(false);
    LogCtrl::Log("x-info");
    LogCtrl::LogWarning("x-warning {0}", 1);
    LogCtrl::LogError("x-error {0} {1}", 1, 2);
    // Exceptions are written even while the switch is off, and the form with a leading text writes
    // that text as well.
    LogCtrl::LogException(std::runtime_error("x-boom"));
    LogCtrl::LogException("while loading", std::runtime_error("x-bang"));

    EXPECT_FALSE(capture.Contains("x-info"));
    EXPECT_FALSE(capture.Contains("x-warning"));
    EXPECT_FALSE(capture.Contains("x-error"));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "x-boom"));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "while loading"));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "x-bang"));
}

TEST_F(LogCtrlTest, WritingTheSwitchSetsTheLuaLoggerSwitch) {
    LogCtrl::SetIsLog(false);
    EXPECT_FALSE(LogCtrl::IsLog());
    EXPECT_FALSE(engine::lua::Logger::UseLog());
    LogCtrl::SetIsLog(true);
    EXPECT_TRUE(LogCtrl::IsLog());
    EXPECT_TRUE(engine::lua::Logger::UseLog());
}

TEST_F(LogCtrlTest, EveryFormGoesToItsLevelWithPlaceholdersFilled) {
    LogCapture capture;
    // Without arguments the text is not treated as a format, so the braces stay.
    LogCtrl::Log("plain {0}");
    LogCtrl::Log(engine::lua::Value(42));
    LogCtrl::LogWarning("one {0}", "a");
    LogCtrl::LogError("two {0}{1}", "a", 2);
    // Placeholders choose by number, not by order: {2}{1}{0} with 1, 2, 3 gives 321.
    LogCtrl::Log("three {2}{1}{0}", 1, 2, 3);
    // A vector is spread over the placeholders, its first element going to {0} and its second to
    // {1}.
    LogCtrl::LogError("array {0}-{1}", std::vector<engine::lua::Value>{true, 0.5});

    const std::vector<engine::LogEntry> entries = capture.Entries();
    // Stops the test here on a wrong count, as the loop below reads entries by the index of the
    // expected list.
    ASSERT_EQ(entries.size(), 6u);
    // The lines carry the logger's stamp in front.
    const std::vector<std::pair<LogType, std::string>> expected = {
        {LogType::Log, "plain {0}"}, {LogType::Log, "42"},        {LogType::Warning, "one a"},
        {LogType::Error, "two a2"},  {LogType::Log, "three 321"}, {LogType::Error, "array true-0.5"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].type, expected[i].first) << i;
        const std::string& message = entries[i].message;
        // Guards the subtraction below: sizes are unsigned, so a message shorter than the expected
        // text would wrap to a huge offset.
        ASSERT_GE(message.size(), expected[i].second.size());
        EXPECT_EQ(message.substr(message.size() - expected[i].second.size()), expected[i].second) << message;
    }
}

}  // namespace

namespace {

TEST_F(LogCtrlTest, PlainTextIsWrittenAsItStandsAndEngineLinesIgnoreTheSwitch) {
    struct Case {
        const char* name;
        void (*write)(std::string_view);
        LogType type;
        bool switched;  // silent while the switch is off
    };
    const Case cases[] = {
        {"Log", [](std::string_view t) { LogCtrl::Log(t); }, LogType::Log, true},
        {"LogWarning", [](std::string_view t) { LogCtrl::LogWarning(t); }, LogType::Warning, true},
        {"LogError", [](std::string_view t) { LogCtrl::LogError(std::string(t)); }, LogType::Error, true},
        {"EngineLog", &LogCtrl::EngineLog, LogType::Log, false},
        {"EngineWarning", &LogCtrl::EngineWarning, LogType::Warning, false},
        {"EngineError", &LogCtrl::EngineError, LogType::Error, false},
        {"EngineException", &LogCtrl::EngineException, LogType::Exception, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool on : {true, false}) {
            LogCtrl::SetIsLog(on);
            // A new capture for each pass, so a line written while the switch was on cannot
            // satisfy the check for off.
            LogCapture capture;
            c.write("plain {0} text");  // no arguments: the braces stay
            // A line is expected when the switch is on or the call ignores it. With the switch
            // off, LogWarning gives false and EngineWarning gives true.
            EXPECT_EQ(capture.Contains(c.type, "plain {0} text"), on || !c.switched);
        }
    }
    // The texts are capitalised, unlike the lower-case true that a Lua value prints.
    EXPECT_EQ(std::string(LogCtrl::BoolText(true)) + LogCtrl::BoolText(false), "TrueFalse");
}

}  // namespace
