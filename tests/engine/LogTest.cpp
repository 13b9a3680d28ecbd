/*
 * Checks how long messages are clipped and how log listeners are served. A listener is called at
 * once for messages from the main thread and in the next frame for those from other threads, and
 * what it logs itself is not passed back to it.
 */
#include "engine/Log.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

using engine::Debug;

namespace {

TEST(LogTest, ClipCutsLongOutsideValuesWithANoteAndNeverInsideACharacter) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string clipped;
    };
    // Text of exactly the maximum length stays whole; 1000 bytes cut at 10 leave 990. The last
    // text has 12 bytes and the limit falls inside "é", so 9 are kept and 3 reported.
    const Case cases[] = {
        {"short", 200, "short"},
        {std::string(10, 'x'), 10, std::string(10, 'x')},
        {std::string(1000, 'x'), 10, std::string(10, 'x') + "...(990 more bytes)"},
        // "é" is two bytes: a cut between them moves before the character.
        {"abcdefghi\xC3\xA9z", 10, "abcdefghi...(3 more bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(Debug::Clip(c.text, c.max), c.clipped);
    }
}

}  // namespace

namespace {

struct Heard {
    std::vector<std::pair<std::string, engine::LogType>> messages;
    void Hear(const std::string& message, const std::string& /*stackTrace*/, engine::LogType type) {
        messages.emplace_back(message, type);
        // Were this delivered to listeners, Hear would call itself without end.
        engine::Debug::Log("heard " + message);  // reaches no listener
    }
};

class LogListenerTest : public test::EngineTest {};

TEST_F(LogListenerTest, ListenersHearMainThreadMessagesAtOnceAndOthersNextFrame) {
    engine::LogCapture quiet;
    Heard heard;
    const auto listener = engine::LogListener::Bind(&heard, &Heard::Hear);
    engine::Debug::AddLogListener(listener);
    engine::Debug::AddLogListener(listener);  // kept once
    engine::Debug::LogWarning("w");
    engine::Debug::LogAssertion("a");
    // Two, not four: adding the same listener twice counts once, and its own messages are left
    // out.
    ASSERT_EQ(heard.messages.size(), 2u);
    EXPECT_EQ(heard.messages[1], std::make_pair(std::string("a"), engine::LogType::Assert));

    // Joining ensures the worker has logged before the count is read, so an unchanged count shows
    // the message is held back rather than late.
    std::thread([] { engine::Debug::LogError("from a worker"); }).join();
    EXPECT_EQ(heard.messages.size(), 2u);
    Frames(1);
    ASSERT_EQ(heard.messages.size(), 3u);
    EXPECT_EQ(heard.messages[2], std::make_pair(std::string("from a worker"), engine::LogType::Error));
    EXPECT_TRUE(quiet.Contains("heard from a worker"));

    // The listener points at the local Heard, so it is removed before that goes out of scope.
    engine::Debug::RemoveLogListener(listener);
    engine::Debug::Log("gone");
    EXPECT_EQ(heard.messages.size(), 3u);
}

}  // namespace
