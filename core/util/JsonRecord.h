#pragma once

// The one JSON mapping of records. A record lists its members once, beside
// its declaration, in the order they are written:
//
//   template <class Self, class V>
//   static void JsonFields(Self& r, V& v) { v("uid", r.uid); v("level", r.level); }
//
// and the visitor below both reads (Read) and writes (Write) through that list.
// Members map by their exact names; an absent key keeps the member's value, an
// unknown key is ignored. Enumerations are integers, `std::optional<std::string>`
// is a text written as null when it holds none, int-keyed maps (a type with
// `Entry` = pair<int, V> and `Set(int, V)`, iterated in order) are objects with
// decimal keys, in their order.
//
// Two policies:
//  - Strict (level files): a value must already have its member's kind; null
//    keeps the default; a list or map entry may not be null.
//  - Loose (player and platform texts): numbers, booleans and texts convert
//    into each other (a number rounds halves to even, "true"/"false" in any
//    case, anything becomes its text); null is no text, no list change, and no
//    number or boolean; of a key given twice only the last counts.
// A failed read returns the path of the member ("obsInfos.12[0].ID") and the
// problem; what was read before it stays in the record.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

namespace detail {

template <class T>
inline constexpr bool kIsJsonList = false;
template <class T>
inline constexpr bool kIsJsonList<std::vector<T>> = true;

// What a field list is called with when only its presence is checked.
struct JsonNoVisit {
    template <class M, class... Fill>
    void operator()(const char*, M&, Fill...) {}
};

}  // namespace detail

/// How a read ended: ok, or the member path and the problem.
struct JsonReadResult {
    /// Member path of the failing value ("" for the whole text).
    std::string field;
    /// Empty when the read succeeded.
    std::string problem;

    bool ok() const { return problem.empty(); }
    explicit operator bool() const { return ok(); }
    /// "field: problem", or the problem alone for the whole text.
    std::string Message() const { return field.empty() ? problem : field + ": " + problem; }
};

class JsonRecord {
public:
    /// Objects keep their keys in text order.
    using Json = nlohmann::ordered_json;

    /// Deepest nesting of arrays and objects a parsed text may have.
    static constexpr std::size_t kMaxDepth = 256;

    enum class Policy { Strict, Loose };
    /// Strict reads fill the lists a record already holds; Replace clears first.
    /// Loose reads always replace a list.
    enum class Fill { Append, Replace };

    /// Parses `text`, keeping every object's keys in text order (a key given
    /// twice is kept twice: a strict read applies both, a loose one the last).
    /// A text nested deeper than `kMaxDepth` is refused.
    static JsonReadResult Parse(std::string_view text, Json& out);
    /// Compact text, characters outside ASCII as they are (invalid UTF-8 replaced).
    static std::string Dump(const Json& value);
    /// The text form of a value: a text as it is, a number in its shortest form
    /// (12.0 gives "12"), "true"/"false", empty for null, else its JSON text.
    static std::string TextOf(const Json& value);

    /// Reads `j` into `out` (a record, list, map or plain value).
    template <class T>
    static JsonReadResult Read(const Json& j, T& out, Policy policy);
    /// Parses `text` and reads the object it holds into the record `out`.
    template <class T>
    static JsonReadResult ReadText(std::string_view text, T& out, Policy policy);
    /// The JSON form of a record, list, map or plain value.
    template <class T>
    static Json Write(const T& value);
    /// Its compact text.
    template <class T>
    static std::string WriteText(const T& value) {
        return Dump(Write(value));
    }
    /// A deep copy through the JSON form.
    template <class T>
    static T Clone(const T& record);

private:
    // The path of the value being read, built into text only when a read fails.
    struct Path {
        const Path* parent = nullptr;
        std::string_view key;   // a member or map key
        std::size_t index = 0;  // a list entry, when key is empty
        bool isIndex = false;
        std::string ToString() const;
    };

    struct Reader {
        Policy policy;
        JsonReadResult result;
        bool Failed() const { return !result.ok(); }
        void Fail(const Path& at, std::string problem);
    };

    template <class T>
    static constexpr bool kIsList = detail::kIsJsonList<T>;
    template <class T>
    static constexpr bool kIsRecord = requires(T& t, detail::JsonNoVisit& v) {
        T::JsonFields(t, v);
    };

    template <class T>
    static constexpr bool kIsIntMap = requires(T& t, const T& c) {
        requires std::same_as<typename T::Entry::first_type, int>;
        t.Set(0, std::declval<typename T::Entry::second_type>());
        c.begin();
        c.end();
    };

    // Plain values, converted by the policy.
    static void ReadScalar(const Json& j, int& out, Reader& in, const Path& at);
    static void ReadScalar(const Json& j, std::int64_t& out, Reader& in, const Path& at);
    static void ReadScalar(const Json& j, bool& out, Reader& in, const Path& at);
    static void ReadScalar(const Json& j, double& out, Reader& in, const Path& at);
    static void ReadScalar(const Json& j, float& out, Reader& in, const Path& at);
    static void ReadScalar(const Json& j, std::string& out, Reader& in, const Path& at);
    static void ReadScalar(const Json& j, std::optional<std::string>& out, Reader& in, const Path& at);
    static void ReadScalar(const Json& j, Json& out, Reader& in, const Path& at);
    /// The decimal key of an int-keyed map; none when it is not one.
    static std::optional<int> MapKey(std::string_view key, Policy policy);
    static const char* KindOf(const Json& j);
    /// For each member, whether a later member has the same key.
    static std::vector<bool> LaterDuplicates(const Json::object_t& members);

    template <class T>
    static void ReadValue(const Json& j, T& out, Reader& in, const Path& at, Fill fill);

    struct FieldReader {
        std::string_view key;
        const Json& value;
        Reader& in;
        const Path& at;
        bool matched = false;

        template <class M>
        void operator()(const char* name, M& member, Fill fill = Fill::Append) {
            if (matched || key != name) return;
            matched = true;
            Path child{&at, key};
            ReadValue(value, member, in, child, fill);
        }
    };

    struct FieldWriter {
        Json::object_t& object;
        template <class M>
        void operator()(const char* name, const M& member, Fill = Fill::Append) {
            object.emplace_back(name, Write(member));
        }
    };
};

template <class T>
void JsonRecord::ReadValue(const Json& j, T& out, Reader& in, const Path& at, Fill fill) {
    if constexpr (std::is_enum_v<T>) {
        int wide = static_cast<int>(out);
        ReadScalar(j, wide, in, at);
        if (!in.Failed()) out = static_cast<T>(wide);
    } else if constexpr (kIsList<T>) {
        if (j.is_null() && in.policy == Policy::Loose) return;
        if (!j.is_array()) return in.Fail(at, std::string("expected an array, found ") + KindOf(j));
        const auto& items = j.get_ref<const Json::array_t&>();
        T read;
        if (in.policy == Policy::Strict && fill == Fill::Append) read = std::move(out);
        for (std::size_t i = 0; i < items.size(); ++i) {
            Path entry{&at, {}, i, true};
            if (items[i].is_null() && in.policy == Policy::Strict) {
                in.Fail(entry, "null entry");
                break;
            }
            typename T::value_type item{};
            ReadValue(items[i], item, in, entry, Fill::Append);
            if (in.Failed()) break;
            read.push_back(std::move(item));
        }
        if (in.Failed() && in.policy == Policy::Loose) return;  // a loose list changes whole or not at all
        out = std::move(read);
    } else if constexpr (kIsIntMap<T>) {
        if (j.is_null() && in.policy == Policy::Loose) return;
        if (!j.is_object()) return in.Fail(at, std::string("expected an object, found ") + KindOf(j));
        for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
            Path entry{&at, key};
            const std::optional<int> id = MapKey(key, in.policy);
            if (!id) return in.Fail(entry, "key is not a decimal integer");
            if (value.is_null()) return in.Fail(entry, "null entry");
            typename T::Entry::second_type item{};
            ReadValue(value, item, in, entry, Fill::Append);
            if (in.Failed()) return;
            out.Set(*id, std::move(item));
        }
    } else if constexpr (kIsRecord<T>) {
        if (j.is_null() && in.policy == Policy::Loose) return;
        if (!j.is_object()) return in.Fail(at, std::string("expected an object, found ") + KindOf(j));
        const auto& members = j.get_ref<const Json::object_t&>();
        std::vector<bool> overridden;
        if (in.policy == Policy::Loose) overridden = LaterDuplicates(members);
        std::size_t index = 0;
        for (const auto& [key, value] : members) {
            if (!overridden.empty() && overridden[index++]) continue;      // loose: only the last of a key counts
            if (value.is_null() && in.policy == Policy::Strict) continue;  // null keeps the default
            FieldReader field{key, value, in, at};
            T::JsonFields(out, field);
            if (in.Failed()) return;
        }
    } else {
        ReadScalar(j, out, in, at);
    }
}

template <class T>
JsonReadResult JsonRecord::Read(const Json& j, T& out, Policy policy) {
    Reader in{policy, {}};
    const Path root;
    ReadValue(j, out, in, root, Fill::Append);
    return in.result;
}

template <class T>
JsonReadResult JsonRecord::ReadText(std::string_view text, T& out, Policy policy) {
    Json document;
    JsonReadResult parsed = Parse(text, document);
    if (!parsed) return parsed;
    if (!document.is_object()) return {"", std::string("expected an object, found ") + KindOf(document)};
    return Read(document, out, policy);
}

template <class T>
JsonRecord::Json JsonRecord::Write(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<int>(value);
    } else if constexpr (kIsList<T>) {
        Json out = Json::array();
        auto& array = out.get_ref<Json::array_t&>();
        array.reserve(value.size());
        for (const auto& item : value) array.push_back(Write(item));
        return out;
    } else if constexpr (kIsIntMap<T>) {
        Json out = Json::object();
        auto& object = out.get_ref<Json::object_t&>();
        for (const auto& [key, item] : value) object.emplace_back(std::to_string(key), Write(item));
        return out;
    } else if constexpr (kIsRecord<T>) {
        Json out = Json::object();
        FieldWriter writer{out.get_ref<Json::object_t&>()};
        T::JsonFields(value, writer);
        return out;
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        return value ? Json(*value) : Json(nullptr);
    } else {
        return Json(value);
    }
}

template <class T>
T JsonRecord::Clone(const T& record) {
    T copy;
    Read(Write(record), copy, Policy::Strict);
    return copy;
}

}  // namespace game
