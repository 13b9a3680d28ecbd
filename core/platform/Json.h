#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/util/JsonRecord.h"

namespace game::SDK::Scripts::Utils {

/// The platform's JSON reader and writer (text to nested objects, lists,
/// texts, 64-bit integers, doubles, booleans and null, and back), and the
/// mapping of a JSON object onto a record.
class Json {
public:
    /// The parsed value; null for text that is not JSON.
    static nlohmann::json Deserialize(std::string_view json);
    /// The compact JSON text of a value.
    static std::string Serialize(const nlohmann::json& value);

    /// A new T whose members named like keys of the object are set from their
    /// values, converted loosely (T lists its members for JsonRecord); text
    /// that is not a JSON object gives a default T. A value that cannot be
    /// converted throws std::invalid_argument naming the member.
    template <class T>
    static T Deserialize(std::string_view json);
};

template <class T>
T Json::Deserialize(std::string_view json) {
    T record{};
    JsonRecord::Json parsed;
    if (!JsonRecord::Parse(json, parsed) || !parsed.is_object()) return record;
    const JsonReadResult read = JsonRecord::Read(parsed, record, JsonRecord::Policy::Loose);
    if (!read) throw std::invalid_argument("Json.Deserialize: property \"" + read.field + "\": " + read.problem);
    return record;
}

}  // namespace game::SDK::Scripts::Utils
