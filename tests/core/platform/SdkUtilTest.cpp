/*
 * Checks the text and JSON conversions, whose failures take two forms: integer parsing logs an
 * error and yields 0, while floating-point and bool conversions throw. The fixture records each
 * Debuger message as "level:message", so the tests can prove both that an error was logged and
 * that none was.
 */
#include "core/platform/SdkUtil.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/Debuger.h"

namespace {

using namespace game::SDK::Scripts::Utils;

class SdkUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debuger::debugerEvent.Clear();
        Debuger::debugerEvent.Add(Debuger::Handler(
            [this](const std::string& level, const std::string& msg) { errors.push_back(level + ":" + msg); }));
    }
    void TearDown() override { Debuger::debugerEvent.Clear(); }
    std::vector<std::string> errors;
};

TEST_F(SdkUtilTest, String2IntIsLenient) {
    // `logged` separates a 0 that was parsed or defaulted from a 0 that stands for a failure.
    struct Case {
        const char* text;
        int value;
        bool logged;
    };
    const Case cases[] = {
        {"", 0, false},   {"12", 12, false}, {" -7 ", -7, false},      {"+3", 3, false},
        {"12a", 0, true}, {"1.5", 0, true},  {"99999999999", 0, true},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_EQ(Util::string2int(c.text), c.value) << c.text;
        EXPECT_EQ(!errors.empty(), c.logged) << c.text;
    }
    // The list is emptied before each case, so only the message of the last one is left.
    EXPECT_EQ(errors, (std::vector<std::string>{"logError:string2int error str = 99999999999"}));
    // The same digits overflow an int but fit the 64-bit result.
    EXPECT_EQ(Util::string2long("99999999999"), 99999999999LL);
    errors.clear();
    EXPECT_EQ(Util::string2long("x"), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"logError:string2long error str = x"}));
}

TEST_F(SdkUtilTest, FloatsAreStrictAndBoolsNeedAPositiveInteger) {
    EXPECT_FLOAT_EQ(Util::string2float("2.5"), 2.5f);
    EXPECT_DOUBLE_EQ(Util::string2double(""), 0.0);
    EXPECT_THROW(Util::string2double("abc"), std::invalid_argument);
    // A value too large even for a double is reported as an invalid argument, not as out of range.
    EXPECT_THROW(Util::string2float("1e999"), std::invalid_argument);
    EXPECT_TRUE(Util::string2bool("2"));
    EXPECT_FALSE(Util::string2bool("0"));
    EXPECT_FALSE(Util::string2bool(""));
    EXPECT_EQ(Util::sortAsc(2, 1), 1);
    EXPECT_EQ(Util::sortAsc(1, 2), -1);
    EXPECT_EQ(Util::sortAsc(3, 3), 0);
}

TEST_F(SdkUtilTest, JsonDataReadsOneKeyByType) {
    const auto obj = nlohmann::json::parse(R"({"t":"7","n":12,"f":12.0,"x":"x","b":true,"s":5,"z":null})");
    EXPECT_EQ(Util::JsonData<int>(obj, "t"), 7);
    EXPECT_EQ(Util::JsonData<int>(obj, "n"), 12);
    EXPECT_EQ(Util::JsonData<int>(obj, "f"), 12);
    EXPECT_EQ(Util::JsonData<int>(obj, "missing"), 0);
    // A null object behaves like a missing key: the result is 0 and nothing is logged.
    EXPECT_EQ(Util::JsonData<int>(nlohmann::json(), "t"), 0);
    EXPECT_TRUE(errors.empty());
    // Text that is no number follows the integer rule: one logged error and 0.
    EXPECT_EQ(Util::JsonData<int>(obj, "x"), 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Util::JsonData<std::string>(obj, "s"), "5");
    EXPECT_EQ(Util::JsonData<std::string>(obj, "z"), "");
    EXPECT_TRUE(Util::JsonData<bool>(obj, "b"));
    EXPECT_FALSE(Util::JsonData<bool>(obj, "z"));
    // The number 5 is refused as a bool, whereas null above simply reads as false.
    EXPECT_THROW(Util::JsonData<bool>(obj, "s"), std::invalid_argument);
}

}  // namespace
