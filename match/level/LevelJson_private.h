#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "match/level/LevelData.h"

// The JSON mapping of the level records: members by their exact names,
// enumerations as ints, int-keyed maps as objects with decimal keys. Reading
// keeps a member's default when its key is absent or null, ignores unknown
// keys, and fills the containers a record already holds (a map entry
// replaces the one with the same key). The deep copies write and read back
// through the same mapping.
namespace game::levelJson {

using Json = nlohmann::ordered_json;

/// Where a read went wrong: the member path ("obsInfos.12[0].ID") and why.
struct ReadError {
    std::string field;
    std::string problem;
};

/// Parses `text`, keeping every object's keys in file order (duplicate keys
/// are kept; the later one wins when read). False on malformed JSON, with the
/// parser's message in `problem`.
bool Parse(std::string_view text, Json& out, ReadError& error);

/// Read `j` into a record; false at the first value of the wrong type.
bool Read(const Json& j, LevelData& out, ReadError& error);
bool Read(const Json& j, RuleData& out, ReadError& error);
bool Read(const Json& j, ObstacleInfo& out, ReadError& error);

Json Write(const LevelData& record);
Json Write(const RuleData& record);
Json Write(const ObstacleInfo& record);

/// A deep copy through the record's JSON form.
template <class T>
T Clone(const T& record) {
    T copy;
    ReadError error;
    Read(Write(record), copy, error);
    return copy;
}

}  // namespace game::levelJson
