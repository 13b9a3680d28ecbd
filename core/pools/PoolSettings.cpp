/*
 * Turns the JSON text of a pool settings asset into lists of pool items. Load fetches the text and
 * passes it to FromJson, which checks the document as a whole and then runs ReadList for each
 * list; ReadList has ReadItem build an entry, and ReadItem fills its members through ReadMember.
 * Trouble is contained at the level where it is found: a bad member keeps its default, a nameless
 * entry is dropped, a list of the wrong type is ignored, and text that is not a JSON object gives
 * null.
 */
#include "core/pools/PoolSettings.h"

#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "core/log/LogCtrl.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"

namespace game {
namespace {

using nlohmann::json;

// Reads one member; an absent key keeps the default, a wrong type is logged
// and keeps it too.
void WrongType(const json& value, const char* key, const std::string& where) {
    LogCtrl::LogError("pool settings " + where + ": \"" + key + "\" has the wrong type (" + value.type_name() +
                      "), default kept");
}

// Int members do not come here: for an int& the plain overload below wins over the template. get
// throws on a type mismatch before the assignment happens, so out still holds its default in the
// catch.
template <class T>
void ReadMember(const json& object, const char* key, T& out, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    try {
        out = it->get<T>();
    } catch (const json::exception&) {
        WrongType(*it, key, where);
    }
}

// Integers only, and only in range: a float or a huge number would not convert safely.
void ReadMember(const json& object, const char* key, int& out, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_number_integer()) {
        const auto wide = it->get<long long>();
        // An unsigned number above the long long range would wrap when read into wide:
        // 18446744073709551615 becomes -1 and would pass the signed test. Unsigned values are
        // therefore compared in their own type.
        if (it->is_number_unsigned() ? it->get<unsigned long long>() <= INT_MAX : wide >= INT_MIN && wide <= INT_MAX) {
            out = static_cast<int>(wide);
            return;
        }
    }
    WrongType(*it, key, where);
}

ObjectPoolItem ReadItem(const json& object, const std::string& where) {
    ObjectPoolItem item;
    if (!object.is_object()) {
        LogCtrl::LogError("pool settings " + where + ": entry is not an object, skipped");
        return item;
    }
    // Starts from the item's default, so an absent or mistyped key sends that same number through
    // the range check below.
    int effectType = static_cast<int>(item.effectType);
    ReadMember(object, "remarks", item.remarks, where);
    ReadMember(object, "poolName", item.poolName, where);
    ReadMember(object, "effectType", effectType, where);
    ReadMember(object, "objectPath", item.objectPath, where);
    ReadMember(object, "amountToPool", item.amountToPool, where);
    ReadMember(object, "stepAddCount", item.stepAddCount, where);
    ReadMember(object, "maxKeepCount", item.maxKeepCount, where);
    ReadMember(object, "shouldExpand", item.shouldExpand, where);
    ReadMember(object, "bindEffects", item.bindEffects, where);
    // Obstacle is the upper bound, so an enumerator with a higher value is refused until this test
    // changes. A refused number does not drop the entry; it keeps its default effectType.
    if (effectType >= 0 && effectType <= static_cast<int>(EffectType::Obstacle)) {
        item.effectType = static_cast<EffectType>(effectType);
    } else {
        LogCtrl::LogError("pool settings " + where + ": unknown effectType " + std::to_string(effectType));
    }
    return item;
}

void ReadList(const json& doc, const char* key, std::vector<ObjectPoolItem>& out, const std::string& source) {
    const auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_array()) {
        LogCtrl::LogError("pool settings " + source + ": \"" + key + "\" is not a list, ignored");
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        // Gives log lines an exact position, for example "Scriptable/PoolSettings obstacles[2]"
        // for the third obstacle.
        const std::string where = source + " " + key + "[" + std::to_string(i) + "]";
        ObjectPoolItem item = ReadItem((*it)[i], where);
        if (item.poolName.empty()) {
            LogCtrl::LogError("pool settings " + where + ": no poolName, skipped");
            continue;
        }
        out.push_back(std::move(item));
    }
}

}  // namespace

std::unique_ptr<PoolerScriptable> PoolerScriptable::FromJson(std::string_view text, const std::string& source) {
    // The false turns parse exceptions off; malformed text comes back as a discarded value, tested
    // next.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        LogCtrl::LogError("pool settings " + source + ": not a JSON object, no pools");
        return nullptr;
    }
    auto settings = std::make_unique<PoolerScriptable>();
    ReadList(doc, "dropItems", settings->dropItems, source);
    ReadList(doc, "obstacles", settings->obstacles, source);
    ReadList(doc, "commonEffects", settings->commonEffects, source);
    ReadList(doc, "dropItemEffects", settings->dropItemEffects, source);
    ReadList(doc, "obstacleEffects", settings->obstacleEffects, source);
    ReadList(doc, "others", settings->others, source);
    return settings;
}

std::unique_ptr<PoolerScriptable> PoolerScriptable::Load(const std::string& path) {
    const auto* asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) return nullptr;
    return FromJson(asset->text(), path);
}

}  // namespace game
