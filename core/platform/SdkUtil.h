#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/util/JsonRecord.h"

namespace game::SDK::Scripts::Utils {

/// The SDK's lenient text-to-number conversions and typed reads of one key
/// of a parsed JSON object. A missing text is passed as an empty one.
class Util {
public:
    /// 0 for an empty text; 0 and the error line "string2int error str = " + str
    /// (Debuger) for a text that is not an integer.
    static int string2int(std::string_view str);
    /// As string2int for 64 bits ("string2long error str = ").
    static std::int64_t string2long(std::string_view str);
    /// 0 for an empty text; throws std::invalid_argument for a text that is not a number.
    static float string2float(std::string_view str);
    static double string2double(std::string_view str);
    /// True when the text is not empty and string2int of it is above 0.
    static bool string2bool(std::string_view str);

    /// 1 when a > b, -1 when a < b, 0 when equal.
    template <class T>
    static int sortAsc(const T& a, const T& b) {
        if (b < a) return 1;
        if (a < b) return -1;
        return 0;
    }

    /// One key of a parsed JSON object as T; T's default for a missing object
    /// or key. int reads the value's text through string2int, std::string the
    /// value's text; any other T needs a value of that kind (null gives the
    /// default; another kind throws std::invalid_argument).
    template <class T>
    static T JsonData(const nlohmann::json& obj, std::string_view key);
};

template <class T>
T Util::JsonData(const nlohmann::json& obj, std::string_view key) {
    if (!obj.is_object()) return T{};
    const auto it = obj.find(key);
    if (it == obj.end()) return T{};
    const JsonRecord::Json value = *it;
    if constexpr (std::is_same_v<T, int>) {
        return string2int(JsonRecord::TextOf(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return JsonRecord::TextOf(value);
    } else {
        if (value.is_null()) return T{};
        // The value must already be a T; the strict read checks its kind and range.
        T out{};
        const JsonReadResult read = JsonRecord::Read(value, out, JsonRecord::Policy::Strict);
        if (!read) throw std::invalid_argument("JsonData: key \"" + std::string(key) + "\" holds " + value.dump());
        return out;
    }
}

}  // namespace game::SDK::Scripts::Utils
