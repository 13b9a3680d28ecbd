#include "core/platform/Json.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using game::SDK::Scripts::Utils::Json;
using game::SDK::Scripts::Utils::JsonPropertyList;

struct CallbackRecord {
    std::string methodName = "none";
    int code = -1;
    std::int64_t stamp = 0;
    double ratio = 0.5;
    bool ok = false;
    std::string data = "default";

    static void JsonProperties(JsonPropertyList<CallbackRecord>& list) {
        list.Add("methodName", &CallbackRecord::methodName)
            .Add("code", &CallbackRecord::code)
            .Add("stamp", &CallbackRecord::stamp)
            .Add("ratio", &CallbackRecord::ratio)
            .Add("ok", &CallbackRecord::ok)
            .Add("data", &CallbackRecord::data);
    }
};

TEST(JsonTest, MapsKeysOntoPropertiesAndConvertsValues) {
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
    for (const char* text : {R"({"code":null})", R"({"code":"abc"})", R"({"code":1e20})", R"({"ok":"maybe"})"})
        EXPECT_THROW(Json::Deserialize<CallbackRecord>(text), std::invalid_argument) << text;
}

TEST(JsonTest, ReaderAndWriterRoundTripTheValueForms) {
    const auto value = Json::Deserialize(R"({"i":12,"d":1.5,"s":"t","b":false,"n":null,"l":[1,"x"]})");
    ASSERT_TRUE(value.is_object());
    EXPECT_TRUE(value["i"].is_number_integer());
    EXPECT_TRUE(value["d"].is_number_float());
    EXPECT_EQ(Json::Deserialize(Json::Serialize(value)), value);
    EXPECT_TRUE(Json::Deserialize("{broken").is_discarded());
    EXPECT_EQ(Json::ToText(nlohmann::json(12.0)), "12");
    EXPECT_EQ(Json::ToText(nlohmann::json(0.1)), "0.1");
}

}  // namespace
