#pragma once

// The JSON form shared by the saved records (player record, bag entries,
// local settings): one list of members per record, written in list order and
// read key by key (an absent key keeps the default, an unknown key is ignored).

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/Json.h"

namespace game::detail {

/// Text that may hold no value; written as null.
using NullableText = std::optional<std::string>;

template <class T>
class RecordFields {
public:
    template <class M>
    RecordFields& Add(std::string name, M T::*member) {
        fields_.push_back(Field{std::move(name), [member](const T& record) { return ToJson(record.*member); },
                                [member](T& record, const nlohmann::json& value) { FromJson(value, record.*member); }});
        return *this;
    }

    /// The members as a JSON object, keys in list order.
    nlohmann::ordered_json Write(const T& record) const {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const Field& field : fields_) object[field.name] = field.write(record);
        return object;
    }

    /// Sets the members named by keys of `object`. Throws std::invalid_argument
    /// naming the member when a value does not fit its type.
    void Read(T& record, const nlohmann::json& object) const {
        for (const Field& field : fields_) {
            const auto it = object.find(field.name);
            if (it == object.end()) continue;
            try {
                field.read(record, *it);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument("\"" + field.name + "\": " + e.what());
            }
        }
    }

private:
    struct Field {
        std::string name;
        std::function<nlohmann::ordered_json(const T&)> write;
        std::function<void(T&, const nlohmann::json&)> read;
    };

    template <class M>
    static nlohmann::ordered_json ToJson(const M& value) {
        if constexpr (std::is_same_v<M, NullableText>) {
            return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
        } else {
            return nlohmann::ordered_json(value);
        }
    }

    template <class M>
    static void FromJson(const nlohmann::json& value, M& out) {
        using SDK::Scripts::Utils::Json;
        if constexpr (std::is_same_v<M, NullableText>) {
            out = value.is_null() ? NullableText{} : NullableText{Json::Convert<std::string>(value)};
        } else if constexpr (std::is_same_v<M, std::vector<int>>) {
            // A list fills the empty one; null keeps it.
            if (value.is_null()) return;
            if (!value.is_array()) throw std::invalid_argument("not a list (value " + value.dump() + ")");
            std::vector<int> list;
            for (const nlohmann::json& element : value) list.push_back(Json::Convert<int>(element));
            out = std::move(list);
        } else {
            out = Json::Convert<M>(value);
        }
    }

    std::vector<Field> fields_;
};

/// Compact JSON text, characters outside ASCII as they are (invalid UTF-8 replaced).
inline std::string Compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

/// The JSON object in `text`; throws std::invalid_argument when it is not one.
nlohmann::json ParseObject(std::string_view text);

/// Copies the unreadable text stored under `key` to the first free key
/// "<key>.corrupt", "<key>.corrupt2", ... and removes `key`, so that the data
/// survives and the next read starts fresh. Logs the error with `problem`.
/// Returns the key the text now lives under.
std::string KeepAside(const std::string& key, const std::string& text, const std::string& problem);

/// The pieces of `text` between the `separator`s (one piece for none).
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

/// Current Unix time (UTC) in seconds.
std::int64_t UnixSeconds();

}  // namespace game::detail
