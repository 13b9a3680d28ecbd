#include "engine/Log.h"

#include <string>

#include <gtest/gtest.h>

using engine::Debug;

namespace {

TEST(LogTest, ClipCutsLongOutsideValuesWithANoteAndNeverInsideACharacter) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string clipped;
    };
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
