#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::SDK::Scripts::Utils {

/// The settable properties of a record read by Json::Deserialize<T>. A record
/// type lists them, by name and in declaration order, in
/// `static void JsonProperties(JsonPropertyList<T>& list)`.
template <class T>
class JsonPropertyList {
public:
    using Setter = std::function<void(T&, const nlohmann::json&)>;

    template <class M>
    JsonPropertyList& Add(std::string name, M T::*member);

    const std::vector<std::pair<std::string, Setter>>& Properties() const { return properties_; }

private:
    std::vector<std::pair<std::string, Setter>> properties_;
};

/// The platform's JSON reader and writer (text to nested objects, lists,
/// texts, 64-bit integers, doubles, booleans and null, and back), and the
/// mapping of a JSON object onto a record.
class Json {
public:
    /// The parsed value; null for text that is not JSON.
    static nlohmann::json Deserialize(std::string_view json);
    /// The compact JSON text of a value.
    static std::string Serialize(const nlohmann::json& value);

    /// A new T whose properties named like keys of the object are set from
    /// their values converted to the properties' types; text that is not a
    /// JSON object gives a default T. A value that cannot be converted throws
    /// std::invalid_argument naming the property.
    template <class T>
    static T Deserialize(std::string_view json);

    /// The text form of a value: a text as it is, a number in its shortest
    /// form (12.0 gives "12"), "true"/"false", empty for null, else JSON text.
    static std::string ToText(const nlohmann::json& value);

    /// `value` converted to M as Deserialize<T> does; throws std::invalid_argument.
    template <class M>
    static M Convert(const nlohmann::json& value);

private:
    // Numbers round halves to even; texts must hold the whole number.
    static std::int64_t ToInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max);
    static double ToDouble(const nlohmann::json& value, double maxMagnitude);
    static bool ToBool(const nlohmann::json& value);
};

template <class M>
M Json::Convert(const nlohmann::json& value) {
    if constexpr (std::is_same_v<M, nlohmann::json>) {
        return value;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return ToText(value);
    } else if constexpr (std::is_same_v<M, bool>) {
        return ToBool(value);
    } else if constexpr (std::is_enum_v<M>) {
        return static_cast<M>(Convert<std::underlying_type_t<M>>(value));
    } else if constexpr (std::is_integral_v<M>) {
        using Limits = std::numeric_limits<M>;
        constexpr auto kMax = static_cast<std::int64_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(Limits::max()), std::numeric_limits<std::int64_t>::max()));
        return static_cast<M>(ToInteger(value, static_cast<std::int64_t>(Limits::min()), kMax));
    } else if constexpr (std::is_floating_point_v<M>) {
        constexpr double kMax = sizeof(M) < sizeof(double) ? static_cast<double>(std::numeric_limits<M>::max())
                                                            : std::numeric_limits<double>::max();
        return static_cast<M>(ToDouble(value, kMax));
    } else {
        try {
            return value.get<M>();
        } catch (const nlohmann::json::exception& e) {
            throw std::invalid_argument(e.what());
        }
    }
}

template <class T>
template <class M>
JsonPropertyList<T>& JsonPropertyList<T>::Add(std::string name, M T::*member) {
    properties_.emplace_back(std::move(name), [member](T& record, const nlohmann::json& value) {
        record.*member = Json::Convert<M>(value);
    });
    return *this;
}

template <class T>
T Json::Deserialize(std::string_view json) {
    const nlohmann::json parsed = Deserialize(json);
    T record{};
    if (!parsed.is_object()) return record;
    JsonPropertyList<T> list;
    T::JsonProperties(list);
    for (const auto& [name, set] : list.Properties()) {
        const auto it = parsed.find(name);
        if (it == parsed.end()) continue;
        try {
            set(record, *it);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument("Json.Deserialize: property \"" + name + "\": " + e.what());
        }
    }
    return record;
}

}  // namespace game::SDK::Scripts::Utils
