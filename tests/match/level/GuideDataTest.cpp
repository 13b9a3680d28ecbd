/*
 * Feeds GuideData::ReadList step scripts that are too deep, too large, wrongly shaped or out of
 * range, and checks that each is refused with one error line, while a well-formed script is still
 * accepted.
 */
#include "match/level/GuideData.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "match/level/LevelFile.h"

namespace {

using game::GuideData;

// A step script the reader cannot take is refused with one line naming the
// source and the step's field; the step script of the content reads.
TEST(GuideDataTest, HostileStepScriptsAreRefusedWithTheField) {
    struct Case {
        std::string text;
        const char* why;
    };
    // The brackets balance, so depth is the only reason to refuse this text. A reader that
    // recursed once per bracket without a limit could exhaust the stack.
    const std::string deep = "[{\"id\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"scene\": 1}]";
    // Step indexes in the messages count from 0: in [{}, {"endCond": 3}] the empty first step
    // passes and the error names [1].
    const Case cases[] = {
        {deep, "values nested deeper than 256 levels"},
        {std::string(game::LevelFile::kMaxFileBytes + 1, ' '), "more than the 4194304 allowed"},
        {R"({"id": 1})", "expected an array of steps"},
        {R"([{"scene": 2}])", "[0].scene: value out of range"},
        {R"([{"highlightType": 10}])", "[0].highlightType: value out of range"},
        {R"([{"fingerEvent": -1}])", "[0].fingerEvent: value out of range"},
        {R"([{}, {"endCond": 3}])", "[1].endCond: value out of range"},
        {R"([{"nsCond": 2}])", "[0].nsCond: value out of range"},
        {R"([{"guidePos": [1]}])", "[0].guidePos: needs two entries"},
    };
    // The source name is 1006 characters long, yet the whole line must stay under 600 and still
    // begin with the start of the name.
    const std::string source = "Guide/" + std::string(1000, 's');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::LogCapture log;
        EXPECT_FALSE(GuideData::ReadList(c.text, source));
        ASSERT_EQ(log.Count(engine::LogType::Error), 1u);
        const std::string line = log.Entries().front().message;
        EXPECT_NE(line.find("GuideData: tutorial script Guide/sss"), std::string::npos) << line.substr(0, 80);
        EXPECT_NE(line.find(c.why), std::string::npos) << line.substr(0, 400);
        EXPECT_LT(line.size(), 600u) << "the source is clipped";
    }
    EXPECT_TRUE(GuideData::ReadList(R"([{"id": 1, "scene": 1, "fingerParam": [32, 25], "guidePos": [0, 320]}])", "ok"));
}

}  // namespace
