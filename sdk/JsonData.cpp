/*
 * Turns a native callback text into a JsonData record without throwing on malformed JSON. Parse
 * insists on a readable errorCode, while the other members fall back to 0 or "".
 */
#include "sdk/JsonData.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace game {
namespace {

// Accepts 12 and "12"; rejects 12.0, "12a", " 12", "+12" and "", as well as numbers outside the
// int range.
std::optional<int> IntOf(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        const auto wide = value.get<std::int64_t>();
        if (wide < INT32_MIN || wide > INT32_MAX) return std::nullopt;
        return static_cast<int>(wide);
    }
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    int out = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, out);
    // from_chars stops quietly at the first character it cannot use, so the end check is what
    // rejects "12a".
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return out;
}

std::string TextOf(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return {};
    // Nested data such as {"a":1} comes back as its JSON text, ready to be parsed again.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

std::optional<JsonData> JsonData::Parse(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    auto code = doc.find("errorCode");
    if (code == doc.end()) return std::nullopt;
    const std::optional<int> errorCode = IntOf(*code);
    if (!errorCode) return std::nullopt;
    JsonData record;
    record.errorCode = *errorCode;
    record.methodName = TextOf(doc, "methodName");
    record.data = TextOf(doc, "data");
    if (auto id = doc.find("callbackId"); id != doc.end()) record.callbackId = IntOf(*id).value_or(0);
    return record;
}

}  // namespace game
