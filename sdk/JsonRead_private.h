#pragma once
// Lenient reads of platform and service replies, shared by the SDK modules:
// an integer is a JSON integer or the whole text of one; a text is a JSON
// string unchanged or any other value's JSON.

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game::json_read {

inline std::optional<long long> Integer(const nlohmann::json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && std::abs(d) < 9.0e18) return static_cast<long long>(d);
        return std::nullopt;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        long long n = 0;
        const char* end = s.data() + s.size();
        const auto [at, ec] = std::from_chars(s.data(), end, n);
        if (!s.empty() && ec == std::errc() && at == end) return n;
    }
    return std::nullopt;
}

inline std::optional<double> Number(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        double d = 0;
        const char* end = s.data() + s.size();
        const auto [at, ec] = std::from_chars(s.data(), end, d);
        if (!s.empty() && ec == std::errc() && at == end) return d;
    }
    return std::nullopt;
}

/// Member `key` of an object, or null.
inline const nlohmann::json* Member(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

inline std::optional<long long> IntegerAt(const nlohmann::json& obj, const char* key) {
    const nlohmann::json* v = Member(obj, key);
    return v ? Integer(*v) : std::nullopt;
}

/// The text of member `key`; "" when absent or null.
inline std::string TextAt(const nlohmann::json& obj, const char* key) {
    const nlohmann::json* v = Member(obj, key);
    if (!v || v->is_null()) return {};
    return v->is_string() ? v->get<std::string>() : v->dump();
}

/// Parses `text`; null for an empty text or one that is not JSON.
inline nlohmann::json Parse(const std::string& text) {
    if (text.empty()) return nullptr;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    return doc.is_discarded() ? nlohmann::json() : doc;
}

}  // namespace game::json_read
