/*
 * Checks how JSON text is mapped onto a record through the record's own field list, and how loose
 * values survive a write and a second read. Reading is forgiving about absent and unknown keys but
 * strict about a present value that cannot be converted.
 */
#include "core/platform/Json.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using game::SDK::Scripts::Utils::Json;

struct CallbackRecord {
    std::string methodName = "none";
    int code = -1;
    std::int64_t stamp = 0;
    double ratio = 0.5;
    bool ok = false;
    std::string data = "default";

    // Pairs each JSON key with its member for the visitor `v`. Self is deduced, so the same list
    // accepts a const or a mutable record.
    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("methodName", r.methodName);
        v("code", r.code);
        v("stamp", r.stamp);
        v("ratio", r.ratio);
        v("ok", r.ok);
        v("data", r.data);
    }
};

TEST(JsonTest, MapsKeysOntoPropertiesAndConvertsValues) {
    // Conversion works both ways between text and numbers: "2" becomes the int 2 and 42 becomes
    // the text "42". The unknown key `extra` is ignored.
    const auto r = Json::Deserialize<CallbackRecord>(
        R"({"methodName":"login","code":"2","stamp":1700000000123,"ratio":1,"ok":true,"data":42,"extra":1})");
    EXPECT_EQ(r.methodName, "login");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.stamp, 1700000000123);
    EXPECT_DOUBLE_EQ(r.ratio, 1.0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.data, "42");
}

TEST(JsonTest, AbsentKeysKeepConstructorValuesAndNonObjectsGiveADefaultRecord) {
    for (const char* text : {R"({"code":7})", "not json", "[1,2]", ""}) {
        const auto r = Json::Deserialize<CallbackRecord>(text);
        EXPECT_EQ(r.methodName, "none") << text;
        EXPECT_DOUBLE_EQ(r.ratio, 0.5);
        EXPECT_EQ(r.data, "default");
    }
    EXPECT_EQ(Json::Deserialize<CallbackRecord>(R"({"code":7})").code, 7);
}

TEST(JsonTest, UnconvertibleValueFailsTheWholeCall) {
    // A null is not treated as an absent key, and 1e20 is a valid number that does not fit an int.
    for (const char* text : {R"({"code":null})", R"({"code":"abc"})", R"({"code":1e20})", R"({"ok":"maybe"})"})
        EXPECT_THROW(Json::Deserialize<CallbackRecord>(text), std::invalid_argument) << text;
    try {
        (void)Json::Deserialize<CallbackRecord>(R"({"ok":true,"code":"x"})");
        // Reaching this line means the bad `code` was accepted after the good `ok`.
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("property \"code\""), std::string::npos) << e.what();
    }
}

TEST(JsonTest, ReaderAndWriterRoundTripTheValueForms) {
    const auto value = Json::Deserialize(R"({"i":12,"d":1.5,"s":"t","b":false,"n":null,"l":[1,"x"]})");
    ASSERT_TRUE(value.is_object());
    EXPECT_TRUE(value["i"].is_number_integer());
    EXPECT_TRUE(value["d"].is_number_float());
    EXPECT_EQ(Json::Deserialize(Json::Serialize(value)), value);
    // Broken text gives a discarded value here instead of an exception.
    EXPECT_TRUE(Json::Deserialize("{broken").is_discarded());
}

}  // namespace
