#include "core/platform/Json.h"

#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "core/util/NumberText_private.h"

namespace game::SDK::Scripts::Utils {

namespace {

[[noreturn]] void Fail(const char* why, const nlohmann::json& value) {
    throw std::invalid_argument(std::string(why) + " (value " + value.dump() + ")");
}

}  // namespace

std::int64_t Json::ToInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    std::optional<std::int64_t> out;
    if (value.is_number_unsigned()) out = detail::Narrow<std::int64_t>(value.get<std::uint64_t>());
    else if (value.is_number_integer()) out = value.get<std::int64_t>();
    else if (value.is_number_float()) out = detail::RoundToInteger<std::int64_t>(value.get<double>());
    else if (value.is_boolean()) out = value.get<bool>() ? 1 : 0;
    else if (value.is_string()) out = detail::ParseNumber<std::int64_t>(value.get_ref<const std::string&>());
    if (!out || *out < min || *out > max) Fail("not an integer in range", value);
    return *out;
}

double Json::ToDouble(const nlohmann::json& value, double maxMagnitude) {
    std::optional<double> out;
    if (value.is_number()) out = value.get<double>();
    else if (value.is_boolean()) out = value.get<bool>() ? 1.0 : 0.0;
    else if (value.is_string()) out = detail::ParseNumber<double>(value.get_ref<const std::string&>());
    if (!out) Fail("not a number", value);
    if (std::isfinite(*out) && std::fabs(*out) > maxMagnitude) Fail("number out of range", value);
    return *out;
}

bool Json::ToBool(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        const std::string_view t = detail::TrimBlanks(value.get_ref<const std::string&>());
        auto is = [t](std::string_view word) {
            if (t.size() != word.size()) return false;
            for (std::size_t i = 0; i < t.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(t[i])) != word[i]) return false;
            return true;
        };
        if (is("true")) return true;
        if (is("false")) return false;
    }
    Fail("not a boolean", value);
}

nlohmann::json Json::Deserialize(std::string_view json) {
    return nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
}

std::string Json::Serialize(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Json::ToText(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded: return {};
        case nlohmann::json::value_t::string: return value.get<std::string>();
        case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float: {
            const double d = value.get<double>();
            std::array<char, 32> buffer{};
            // Shortest text that reads back as the same double: 12.0 gives "12".
            const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), d);
            if (ec != std::errc{}) return value.dump();
            return std::string(buffer.data(), end);
        }
        default: return Serialize(value);
    }
}

}  // namespace game::SDK::Scripts::Utils
