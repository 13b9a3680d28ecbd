/*
 * Converts between JSON text, a JSON document and the level records. Parse turns text into a
 * document and Read fills a record from it; Write goes from a record back to a document. One
 * Fields overload per record pairs its keys with its members, and both directions pass their own
 * callback through it, so a member is added in one place. Reading recurses through the ReadValue
 * overloads, which share one Reader that keeps the first fault and stops the loops. Only types,
 * map keys and integer ranges are tested here, not whether a level makes sense.
 */
#include "match/level/LevelJson_private.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "match/level/LevelRecords_private.h"

namespace game::levelJson {
namespace {

// Builds the document with each object's keys in file order. The library's
// own ordered builder looks every key up before inserting it, which is
// quadratic in the number of keys; a hostile file must not cost that.
class OrderedBuilder : public nlohmann::json_sax<Json> {
public:
    Json root;
    std::string problem;

    bool null() override { return Put(nullptr) != nullptr; }
    bool boolean(bool value) override { return Put(value) != nullptr; }
    bool number_integer(number_integer_t value) override { return Put(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Put(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override { return Put(value) != nullptr; }
    bool string(string_t& value) override { return Put(std::move(value)) != nullptr; }
    // JSON text has no binary values; json_sax declares this handler pure virtual, so it must
    // exist.
    bool binary(binary_t&) override { return Put(nullptr) != nullptr; }
    bool start_object(std::size_t) override {
        // The container goes in empty and is filled in place through the pointer kept in open_.
        open_.push_back(Put(Json::object()));
        return true;
    }
    bool key(string_t& value) override {
        key_ = std::move(value);
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        open_.push_back(Put(Json::array()));
        return true;
    }
    bool end_array() override {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        problem = ex.what();
        return false;
    }

private:
    // The containers being filled, innermost last. A parent is never grown
    // while a child is open, so these stay valid.
    std::vector<Json*> open_;
    // Set by key() and used by the next Put. A nested object may overwrite it, because the outer
    // entry was placed with its own key when the nested object opened.
    std::string key_;

    // Places a value or an empty container where the parse stands and returns its address, which
    // is never null. That place is the root when nothing is open, otherwise a new last entry of
    // the innermost container. A repeated key is not looked up, so both entries stay in the
    // document.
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
        object.emplace_back(key_, std::move(value));
        return &object.back().second;
    }
};

// ---- field lists: one per record, shared by the reader and the writer ----

// Lists are filled in place; arrays are replaced as a whole.
enum class Fill { Append, Replace };

// Accepts a record type and its const form but nothing merely convertible to it, so one Fields
// overload serves the reader, which changes the record, and the writer, which may not.
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// The callback gets the key, the member and, where it matters, a Fill. The strings are the keys in
// the files: change one and the old key is ignored as unknown, without an error. The order of the
// calls is the order in which the writer emits the keys.
template <RecordOf<VectorPos> R, class V>
void Fields(R& d, V&& v) {
    v("row", d.row);
    v("col", d.col);
}

template <RecordOf<FlyData> R, class V>
void Fields(R& d, V&& v) {
    v("cellId", d.cellId);
    v("elemId", d.elemId);
}

template <RecordOf<GenRandomItem> R, class V>
void Fields(R& d, V&& v) {
    v("weight", d.weight);
    v("elemId", d.elemId);
}

template <RecordOf<DynamicCondition> R, class V>
void Fields(R& d, V&& v) {
    v("isMet", d.isMet);
    v("priority", d.priority);
    v("condType", d.condType);
    v("relaType", d.relaType);
    v("values", d.values);
    v("conditionValues", d.conditionValues);
    v("elemId", d.elemId);
    v("layerCount", d.layerCount);
    v("dWeights", d.dWeights);
}

template <RecordOf<DynamicCtrl> R, class V>
void Fields(R& d, V&& v) {
    v("failTimes", d.failTimes);
    v("dropMatchTimes", d.dropMatchTimes);
    v("conditions", d.conditions);
}

template <RecordOf<RuleData> R, class V>
void Fields(R& d, V&& v) {
    v("active", d.active);
    v("weight", d.weight);
    v("rates", d.rates);
    v("weightCount", d.weightCount);
    v("itemRates", d.itemRates);
    v("limitNumPRound", d.limitNumPRound);
    v("curLeftCount", d.curLeftCount);
    v("isRandom", d.isRandom);
    v("isAnd", d.isAnd);
    v("conditions", d.conditions);
}

template <RecordOf<ObstacleInfo> R, class V>
void Fields(R& d, V&& v) {
    v("ID", d.ID);
    v("direction", d.direction);
    v("layerNum", d.layerNum);
    v("orderIndex", d.orderIndex);
    v("exitCId", d.exitCId);
    v("incId", d.incId);
    v("incCount", d.incCount);
    v("incArea", d.incArea);
    v("fruRotate", d.fruRotate);
    v("colNum", d.colNum);
    v("rowNum", d.rowNum);
    v("status", d.status);
    v("insideIds", d.insideIds);
}

template <RecordOf<GuideData> R, class V>
void Fields(R& d, V&& v) {
    v("id", d.id);
    v("scene", d.scene);
    v("highlightType", d.highlightType);
    v("highlightIds", d.highlightIds);
    v("fingerEvent", d.fingerEvent);
    v("fingerParam", d.fingerParam);
    v("guideText", d.guideText);
    v("guidePos", d.guidePos, Fill::Replace);
    v("endCond", d.endCond);
    v("nsCond", d.nsCond);
}

template <RecordOf<LevelData> R, class V>
void Fields(R& d, V&& v) {
    v("id", d.id);
    v("levelType", d.levelType);
    v("limitStep", d.limitStep);
    v("rewards", d.rewards);
    v("boardSize", d.boardSize);
    v("randomSeed", d.randomSeed);
    v("target", d.target);
    v("emptyPos", d.emptyPos);
    // Entries are matched to cells by position, so a default entry kept in front of the file's own
    // would shift them all.
    v("initElements", d.initElements, Fill::Replace);
    v("initRules", d.initRules);
    v("initGridWeight", d.initGridWeight);
    v("dropRules", d.dropRules);
    v("dropGridWeight", d.dropGridWeight);
    v("flyTarget", d.flyTarget);
    v("flyTargetData", d.flyTargetData);
    v("dropElemLimit", d.dropElemLimit);
    v("dropLimitElems", d.dropLimitElems);
    v("obsInfos", d.obsInfos);
    v("guideDatas", d.guideDatas);
    v("dynamicRule", d.dynamicRule);
}

// Holds for a type that some Fields overload accepts, and steers the reader and the writer to
// their record versions. The lambda only stands in for a callback and does nothing.
template <class T>
concept Record = requires(T& t) { Fields(t, [](const char*, auto&, Fill = Fill::Append) {}); };

// ---- reading ----

struct Reader {
    ReadError& error;
    bool failed = false;

    // Keeps the first fault; later calls change nothing, so the reported path is the one where
    // reading first went wrong.
    void Fail(const std::string& path, std::string problem) {
        if (failed) return;
        failed = true;
        error = {path, std::move(problem)};
    }
};

std::string Member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string Entry(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Declared ahead because lists, maps and records nest in one another, so their bodies call each
// other.
void ReadValue(const Json& j, int& out, Reader& in, const std::string& path, Fill fill);
void ReadValue(const Json& j, bool& out, Reader& in, const std::string& path, Fill fill);
void ReadValue(const Json& j, std::string& out, Reader& in, const std::string& path, Fill fill);
template <class E>
    requires std::is_enum_v<E>
void ReadValue(const Json& j, E& out, Reader& in, const std::string& path, Fill fill);
template <class T>
void ReadValue(const Json& j, std::vector<T>& out, Reader& in, const std::string& path, Fill fill);
template <class V>
void ReadValue(const Json& j, IntMap<V>& out, Reader& in, const std::string& path, Fill fill);
template <Record R>
void ReadValue(const Json& j, R& out, Reader& in, const std::string& path, Fill fill);

void ReadValue(const Json& j, int& out, Reader& in, const std::string& path, Fill) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    // The library stores numbers without a minus sign as unsigned, and is_number_integer is true
    // for them too, so the unsigned case must come first: read as signed, 18446744073709551615
    // would turn into -1 and pass. A number such as 5.0 is stored as a float and refused.
    if (j.is_number_unsigned()) {
        auto value = j.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(hi)) {
            out = static_cast<int>(value);
            return;
        }
    } else if (j.is_number_integer()) {
        auto value = j.get<std::int64_t>();
        if (value >= lo && value <= hi) {
            out = static_cast<int>(value);
            return;
        }
    } else {
        in.Fail(path, std::string("expected an integer, found ") + j.type_name());
        return;
    }
    in.Fail(path, "integer out of range");
}

void ReadValue(const Json& j, bool& out, Reader& in, const std::string& path, Fill) {
    if (!j.is_boolean()) return in.Fail(path, std::string("expected true or false, found ") + j.type_name());
    out = j.get<bool>();
}

void ReadValue(const Json& j, std::string& out, Reader& in, const std::string& path, Fill) {
    if (!j.is_string()) return in.Fail(path, std::string("expected a string, found ") + j.type_name());
    out = j.get_ref<const std::string&>();
}

template <class E>
    requires std::is_enum_v<E>
void ReadValue(const Json& j, E& out, Reader& in, const std::string& path, Fill fill) {
    // Starts from the present value, so a failed read leaves the enum as it was. Any int is
    // accepted, named value or not.
    int value = static_cast<int>(out);
    ReadValue(j, value, in, path, fill);
    out = static_cast<E>(value);
}

template <class T>
void ReadValue(const Json& j, std::vector<T>& out, Reader& in, const std::string& path, Fill fill) {
    if (!j.is_array()) return in.Fail(path, std::string("expected an array, found ") + j.type_name());
    if (fill == Fill::Replace) out.clear();
    const auto& items = j.get_ref<const Json::array_t&>();
    for (std::size_t i = 0; i < items.size() && !in.failed; ++i) {
        // Skipping a null entry would shift the ones after it, so it is refused, unlike a null
        // member of a record.
        if (items[i].is_null()) return in.Fail(Entry(path, i), "null entry");
        T item{};
        ReadValue(items[i], item, in, Entry(path, i), Fill::Append);
        out.push_back(std::move(item));
    }
}

template <class V>
void ReadValue(const Json& j, IntMap<V>& out, Reader& in, const std::string& path, Fill) {
    if (!j.is_object()) return in.Fail(path, std::string("expected an object, found ") + j.type_name());
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        if (in.failed) return;
        std::string at = Member(path, key);
        // Spaces and '+' are turned away before ParseInt sees the key: "12" is passed on, "+12"
        // and " 12" are not.
        std::optional<int> id = key.find_first_of(" \t\r\n+") == std::string::npos ? ParseInt(key) : std::nullopt;
        if (!id) return in.Fail(at, "key is not a decimal integer");
        if (value.is_null()) return in.Fail(at, "null entry");
        V item{};
        ReadValue(value, item, in, at, Fill::Append);
        out.Set(*id, std::move(item));
    }
}

// Handles one key of the file: Fields offers it the record's members in turn, and it reads the one
// whose name matches. A key that matches none changes nothing. Fields keeps calling the same
// object, so `matched` skips the comparisons after a hit.
struct FieldReader {
    std::string_view key;
    const Json& value;
    Reader& in;
    const std::string& path;
    bool matched = false;

    template <class T>
    void operator()(const char* name, T& member, Fill fill = Fill::Append) {
        if (matched || key != name) return;
        matched = true;
        ReadValue(value, member, in, Member(path, key), fill);
    }
};

template <Record R>
void ReadValue(const Json& j, R& out, Reader& in, const std::string& path, Fill) {
    if (!j.is_object()) return in.Fail(path, std::string("expected an object, found ") + j.type_name());
    // Goes by the file's keys, not by the record's members, so a key that occurs twice is applied
    // twice: the last integer wins, and a list filled by Append gets the entries of both.
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        if (in.failed) return;
        if (value.is_null()) continue;  // null keeps the default, like an absent key
        Fields(out, FieldReader{key, value, in, path});
    }
}

// The empty path makes top-level members appear by their bare names. On false, `out` may be filled
// in part.
template <class R>
bool ReadRoot(const Json& j, R& out, ReadError& error) {
    Reader in{error};
    ReadValue(j, out, in, "", Fill::Append);
    return !in.failed;
}

// ---- writing ----

Json WriteValue(int value) { return value; }
Json WriteValue(bool value) { return value; }
Json WriteValue(const std::string& value) { return value; }
template <class E>
    requires std::is_enum_v<E>
Json WriteValue(E value) {
    return static_cast<int>(value);
}
// Declared ahead because the list version calls the map and record versions defined below it.
template <class T>
Json WriteValue(const std::vector<T>& values);
template <class V>
Json WriteValue(const IntMap<V>& values);
template <Record R>
Json WriteValue(const R& record);

template <class T>
Json WriteValue(const std::vector<T>& values) {
    Json out = Json::array();
    for (const T& value : values) out.push_back(WriteValue(value));
    return out;
}

template <class V>
Json WriteValue(const IntMap<V>& values) {
    Json out = Json::object();
    auto& object = out.get_ref<Json::object_t&>();
    // Keys become decimal text, which the map reader parses back into integers.
    for (const auto& [key, value] : values) object.emplace_back(std::to_string(key), WriteValue(value));
    return out;
}

template <Record R>
Json WriteValue(const R& record) {
    Json out = Json::object();
    auto& object = out.get_ref<Json::object_t&>();
    // Every listed member is written, defaults too; the Fill matters only when reading.
    Fields(record, [&object](const char* name, const auto& member, Fill = Fill::Append) {
        object.emplace_back(name, WriteValue(member));
    });
    return out;
}

}  // namespace

bool Parse(std::string_view text, Json& out, ReadError& error) {
    OrderedBuilder builder;
    bool ok = false;
    // A fault can arrive as a false return or as an exception; both ways leave their text in
    // `problem`.
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        builder.problem = e.what();
    }
    if (!ok) {
        error = {"", builder.problem.empty() ? "not valid JSON" : builder.problem};
        return false;
    }
    // Reached only on success, so a failed parse leaves `out` untouched.
    out = std::move(builder.root);
    return true;
}

bool Read(const Json& j, LevelData& out, ReadError& error) { return ReadRoot(j, out, error); }
bool Read(const Json& j, RuleData& out, ReadError& error) { return ReadRoot(j, out, error); }
bool Read(const Json& j, ObstacleInfo& out, ReadError& error) { return ReadRoot(j, out, error); }

Json Write(const LevelData& record) { return WriteValue(record); }
Json Write(const RuleData& record) { return WriteValue(record); }
Json Write(const ObstacleInfo& record) { return WriteValue(record); }

}  // namespace game::levelJson
