#include "match/level/FindLevelData.h"

#include <charconv>
#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "match/level/BoardLog_private.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Reads follow the level files' rules: absent keys keep their defaults,
// unknown keys are ignored, a wrong type refuses the level.
struct Reader {
    std::string field;  // path of the first field that failed

    bool Fail(const std::string& path) {
        field = path;
        return false;
    }

    bool Int(const Json& j, const char* key, int& out, const std::string& at) {
        const auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number_integer()) return Fail(at + key);
        const auto value = it->get<long long>();
        if (value < INT_MIN || value > INT_MAX) return Fail(at + key);
        out = static_cast<int>(value);
        return true;
    }
    bool Float(const Json& j, const char* key, float& out, const std::string& at) {
        const auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return Fail(at + key);
        out = it->get<float>();
        return true;
    }
    bool Bool(const Json& j, const char* key, bool& out, const std::string& at) {
        const auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(at + key);
        out = it->get<bool>();
        return true;
    }
    bool Text(const Json& j, const char* key, std::string& out, const std::string& at) {
        const auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) return Fail(at + key);
        out = it->get<std::string>();
        return true;
    }
    bool Items(const Json& j, const char* key, std::map<int, FindItemInfo>& out) {
        const auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_object()) return Fail(key);
        for (const auto& [name, item] : it->items()) {
            const std::string at = std::string(key) + "." + name + ".";
            int index = 0;
            const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
            if (error != std::errc() || end != name.data() + name.size()) return Fail(std::string(key) + "." + name);
            if (!item.is_object()) return Fail(std::string(key) + "." + name);
            FindItemInfo info;
            if (!Int(item, "id", info.id, at) || !Bool(item, "isHide", info.isHide, at) ||
                !Text(item, "name", info.name, at) || !Float(item, "x", info.x, at) || !Float(item, "y", info.y, at))
                return false;
            out[index] = std::move(info);
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<FindLevelData> FindLevelData::Read(std::string_view text, std::string_view source) {
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        BoardLog::Error("spot-the-difference level " + std::string(source) + " refused: not a JSON record");
        return nullptr;
    }
    auto level = std::make_shared<FindLevelData>();
    Reader reader;
    if (!reader.Int(json, "id", level->id, "") || !reader.Text(json, "bg", level->bg, "") ||
        !reader.Items(json, "leftInfoDic", level->leftInfoDic) ||
        !reader.Items(json, "rightInfoDic", level->rightInfoDic)) {
        BoardLog::Error("spot-the-difference level " + std::string(source) + " refused: field '" + reader.field +
                        "' has the wrong type");
        return nullptr;
    }
    return level;
}

}  // namespace game
