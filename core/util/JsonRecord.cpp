/*
 * Parses JSON text into a document that keeps key order, and converts single values into C++ types
 * under a strict or a loose policy. Parse feeds the library's parser events to OrderedBuilder and
 * hands over the finished root. The ReadScalar overloads then take one value each, and the helpers
 * they use return a problem text or none, which ends in Reader::Fail together with the value's
 * Path. A failed scalar read leaves its target unchanged. Dump and TextOf go the other way, from
 * value to text.
 */
#include "core/util/JsonRecord.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/util/NumberText_private.h"
#include "engine/Log.h"

namespace game {
namespace {

using Json = JsonRecord::Json;

// Builds the document with each object's keys in text order. The library's
// own ordered builder looks every key up before inserting it, which is
// quadratic in the number of keys; a hostile file must not cost that.
class OrderedBuilder : public nlohmann::json_sax<Json> {
public:
    // May be half filled when parsing stops early, so Parse moves it out only on success.
    Json root;
    std::string problem;

    // Put returns the address of the stored value, which is not null, so these handlers always
    // tell the parser to go on.
    bool null() override { return Put(nullptr) != nullptr; }
    bool boolean(bool value) override { return Put(value) != nullptr; }
    bool number_integer(number_integer_t value) override { return Put(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Put(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override { return Put(value) != nullptr; }
    bool string(string_t& value) override { return Put(std::move(value)) != nullptr; }
    // JSON text has no binary values; the interface demands the handler all the same.
    bool binary(binary_t&) override { return Put(nullptr) != nullptr; }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& value) override {
        key_ = std::move(value);
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        problem = ex.what();
        return false;
    }

private:
    // Copying, writing and comparing a document recurse once a level, and a
    // growing object copies its members: a depth cap keeps all of them off
    // the end of the stack.
    bool Open(Json container) {
        // The test comes before the container is stored: with kMaxDepth containers open, the next
        // one is refused, while plain values in the innermost are still accepted.
        if (open_.size() >= JsonRecord::kMaxDepth) {
            problem = "values nested deeper than " + std::to_string(JsonRecord::kMaxDepth) + " levels";
            return false;
        }
        // The empty container is attached to its parent first, and the pointer to that stored
        // object is what later events fill. Filling the local one instead would lose its members.
        open_.push_back(Put(std::move(container)));
        return true;
    }

    // The containers being filled, innermost last. A parent is never grown
    // while a child is open, so these stay valid.
    std::vector<Json*> open_;
    // Holds a key from its event until Put stores the value. Nested keys may overwrite it, because
    // a container is already attached under its own key before its members arrive.
    std::string key_;

    Json* Put(Json value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& top = *open_.back();
        if (top.is_array()) {
            auto& array = top.get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = top.get_ref<Json::object_t&>();
        // Appends without searching for the key, so a repeated key yields two members.
        // LaterDuplicates tells which of them are overridden.
        object.emplace_back(key_, std::move(value));
        return &object.back().second;
    }
};

std::string WithValue(const char* why, const Json& value) {
    return std::string(why) + " (value " + engine::Debug::Clip(JsonRecord::Dump(value), 80) + ")";
}

// Loose integers: numbers (rounded, halves to even), booleans and texts that hold a whole number.
std::optional<std::int64_t> LooseInteger(const Json& j) {
    // Has to come before the next test, since is_number_integer is also true for unsigned values.
    // A plain get would wrap 2^63 to a negative number.
    if (j.is_number_unsigned()) return detail::Narrow<std::int64_t>(j.get<std::uint64_t>());
    if (j.is_number_integer()) return j.get<std::int64_t>();
    if (j.is_number_float()) return detail::RoundToInteger<std::int64_t>(j.get<double>());
    if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
    if (j.is_string()) return detail::ParseNumber<std::int64_t>(j.get_ref<const std::string&>());
    return std::nullopt;
}

template <class I>
void ReadInteger(const Json& j, I& out, JsonRecord::Policy policy, std::string& problem) {
    // The limits are widened to 64 bits so the comparison happens before the narrowing cast:
    // 3000000000 is refused for a 32-bit int and accepted for std::int64_t.
    constexpr auto lo = static_cast<std::int64_t>(std::numeric_limits<I>::min());
    constexpr auto hi = static_cast<std::int64_t>(std::numeric_limits<I>::max());
    if (policy == JsonRecord::Policy::Loose) {
        const std::optional<std::int64_t> value = LooseInteger(j);
        if (!value || *value < lo || *value > hi) {
            problem = WithValue("not an integer in range", j);
            return;
        }
        out = static_cast<I>(*value);
        return;
    }
    // Strict goes by the stored kind, not the value: 3.0 is a float and is refused although it is
    // whole.
    std::optional<std::int64_t> value;
    if (j.is_number_unsigned()) {
        value = detail::Narrow<std::int64_t>(j.get<std::uint64_t>());
    } else if (j.is_number_integer()) {
        value = j.get<std::int64_t>();
    } else {
        problem = std::string("expected an integer, found ") + j.type_name();
        return;
    }
    if (!value || *value < lo || *value > hi) {
        problem = "integer out of range";
        return;
    }
    out = static_cast<I>(*value);
}

template <class F>
void ReadFloating(const Json& j, F& out, JsonRecord::Policy policy, std::string& problem) {
    std::optional<double> value;
    // Integers are accepted under both policies, so 5 can fill a double; beyond 2^53 they may lose
    // precision.
    if (j.is_number())
        value = j.get<double>();
    else if (policy == JsonRecord::Policy::Loose && j.is_boolean())
        value = j.get<bool>() ? 1.0 : 0.0;
    else if (policy == JsonRecord::Policy::Loose && j.is_string())
        value = detail::ParseNumber<double>(j.get_ref<const std::string&>());
    if (!value) {
        problem = policy == JsonRecord::Policy::Loose ? WithValue("not a number", j)
                                                      : std::string("expected a number, found ") + j.type_name();
        return;
    }
    // A finite value too large for F is refused before the cast: 1e39 fails for float and passes
    // for double. Infinity and NaN are let through.
    if (std::isfinite(*value) && std::fabs(*value) > static_cast<double>(std::numeric_limits<F>::max())) {
        problem = WithValue("number out of range", j);
        return;
    }
    out = static_cast<F>(*value);
}

std::optional<bool> LooseBool(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    // The number 1 is true, but the text "1" is neither of the two words below and gives none.
    if (j.is_number()) return j.get<double>() != 0.0;
    if (!j.is_string()) return std::nullopt;
    const std::string_view t = detail::TrimBlanks(j.get_ref<const std::string&>());
    // Only the text is lowered, so word must be given in lower case. The cast keeps bytes above
    // 127 from reaching std::tolower as negative values, which is undefined.
    auto is = [t](std::string_view word) {
        if (t.size() != word.size()) return false;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(t[i])) != word[i]) return false;
        return true;
    };
    if (is("true")) return true;
    if (is("false")) return false;
    return std::nullopt;
}

}  // namespace

std::string JsonRecord::Path::ToString() const {
    std::vector<const Path*> chain;
    // Collects from the leaf up and leaves out the root, the Path without a parent; the loop below
    // reads it backwards. Key "cells", index 2 and key "id" give "cells[2].id", with a dot only
    // before a key that follows something.
    for (const Path* p = this; p && p->parent; p = p->parent) chain.push_back(p);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path& p = **it;
        if (p.isIndex) {
            text += "[" + std::to_string(p.index) + "]";
        } else {
            if (!text.empty()) text += '.';
            text += p.key;
        }
    }
    return text;
}

void JsonRecord::Reader::Fail(const Path& at, std::string problem) {
    // The first failure is kept and later ones are dropped, so the report names the earliest
    // place.
    if (Failed()) return;
    result.field = at.ToString();
    result.problem = std::move(problem);
}

JsonReadResult JsonRecord::Parse(std::string_view text, Json& out) {
    OrderedBuilder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        builder.problem = e.what();
    }
    // The field stays empty because the fault concerns the whole text, and out keeps its former
    // content.
    if (!ok) return {"", "not valid JSON (" + (builder.problem.empty() ? "no value" : builder.problem) + ")"};
    out = std::move(builder.root);
    return {};
}

std::string JsonRecord::Dump(const Json& value) {
    // The replace handler substitutes invalid UTF-8, where the default one would throw, so error
    // messages can quote such values. Indent -1 keeps the result on one line.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JsonRecord::TextOf(const Json& value) {
    switch (value.type()) {
        // Null becomes empty text, so a loose string read cannot tell it from "". The optional
        // overload of ReadScalar keeps the difference by testing for null first.
        case Json::value_t::null:
        case Json::value_t::discarded:
            return {};
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: {
            // The shortest form of a double takes at most 24 characters, so 32 are enough.
            std::array<char, 32> buffer{};
            // Shortest text that reads back as the same double: 12.0 gives "12".
            const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.get<double>());
            if (ec != std::errc{}) return Dump(value);
            return std::string(buffer.data(), end);
        }
        default:
            return Dump(value);
    }
}

const char* JsonRecord::KindOf(const Json& j) {
    return j.type_name();
}

std::vector<bool> JsonRecord::LaterDuplicates(const Json::object_t& members) {
    std::vector<bool> overridden(members.size(), false);
    // Maps each key to its latest index; the views point into members, which outlives this map.
    // Hashing keeps the pass linear on average.
    std::unordered_map<std::string_view, std::size_t> last;
    last.reserve(members.size());
    std::size_t m = 0;
    for (const auto& member : members) {
        // For keys a, b, a the third finds index 0 recorded, marks it and records 2, giving true,
        // false, false: the last one wins.
        const auto [it, fresh] = last.try_emplace(member.first, m);
        if (!fresh) {
            overridden[it->second] = true;
            it->second = m;
        }
        ++m;
    }
    return overridden;
}

std::optional<int> JsonRecord::MapKey(std::string_view key, Policy policy) {
    // Level files name cells and ids plainly: no blanks, no sign but '-'.
    if (policy == Policy::Strict && key.find_first_of(" \t\r\n\v\f+") != std::string_view::npos) return std::nullopt;
    return detail::ParseNumber<int>(key);
}

void JsonRecord::ReadScalar(const Json& j, int& out, Reader& in, const Path& at) {
    // An empty text means success, so ReadInteger and ReadFloating must set a non-empty one for
    // every failure.
    std::string problem;
    ReadInteger(j, out, in.policy, problem);
    if (!problem.empty()) in.Fail(at, std::move(problem));
}

void JsonRecord::ReadScalar(const Json& j, std::int64_t& out, Reader& in, const Path& at) {
    std::string problem;
    ReadInteger(j, out, in.policy, problem);
    if (!problem.empty()) in.Fail(at, std::move(problem));
}

void JsonRecord::ReadScalar(const Json& j, double& out, Reader& in, const Path& at) {
    std::string problem;
    ReadFloating(j, out, in.policy, problem);
    if (!problem.empty()) in.Fail(at, std::move(problem));
}

void JsonRecord::ReadScalar(const Json& j, float& out, Reader& in, const Path& at) {
    std::string problem;
    ReadFloating(j, out, in.policy, problem);
    if (!problem.empty()) in.Fail(at, std::move(problem));
}

void JsonRecord::ReadScalar(const Json& j, bool& out, Reader& in, const Path& at) {
    if (in.policy == Policy::Strict) {
        if (!j.is_boolean()) return in.Fail(at, std::string("expected true or false, found ") + j.type_name());
        out = j.get<bool>();
        return;
    }
    const std::optional<bool> value = LooseBool(j);
    if (!value) return in.Fail(at, WithValue("not a boolean", j));
    out = *value;
}

void JsonRecord::ReadScalar(const Json& j, std::string& out, Reader& in, const Path& at) {
    if (in.policy == Policy::Loose) {
        // Cannot fail: each kind of value has a text, with arrays and objects written as JSON.
        out = TextOf(j);
        return;
    }
    if (!j.is_string()) return in.Fail(at, std::string("expected a string, found ") + j.type_name());
    out = j.get_ref<const std::string&>();
}

void JsonRecord::ReadScalar(const Json& j, std::optional<std::string>& out, Reader& in, const Path& at) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    std::string text;
    ReadScalar(j, text, in, at);
    // Failed also covers a failure recorded earlier by the same reader; out then stays as it was
    // even if this text was read.
    if (!in.Failed()) out = std::move(text);
}

void JsonRecord::ReadScalar(const Json& j, Json& out, Reader&, const Path&) {
    // Takes a deep copy under either policy, so this overload reports no failure.
    out = j;
}

}  // namespace game
