/*
 * Turns the sound settings JSON into a list of per-key settings, logging malformed parts and
 * carrying on with the rest.
 */
#include "core/config/SoundSetting.h"

#include "core/log/LogCtrl.h"

namespace game {
namespace {

void Complain(const std::string& source, const std::string& what) {
    LogCtrl::EngineError("SoundSetting " + source + ": " + what);
}

}  // namespace

SoundSetting SoundSetting::FromJson(const nlohmann::json& json, const std::string& source) {
    SoundSetting setting;
    if (json.is_null()) return setting;
    // end() stands for both "not an object" and "no such key"; the branch below tells them apart
    // and logs only the first, so an object without "sounds" is simply an empty table.
    const auto list = json.is_object() ? json.find("sounds") : json.end();
    if (list == json.end()) {
        if (!json.is_object()) Complain(source, "expected an object with a \"sounds\" list");
        return setting;
    }
    if (!list->is_array()) {
        Complain(source, "\"sounds\" is not a list");
        return setting;
    }
    for (const nlohmann::json& entry : *list) {
        const auto name = entry.is_object() ? entry.find("name") : entry.end();
        if (name == entry.end() || !name->is_string()) {
            Complain(source, "entry without a text \"name\" skipped: " + entry.dump());
            continue;
        }
        SoundParam param;
        param.name = name->get<std::string>();
        if (const auto priority = entry.find("priority"); priority != entry.end()) {
            // Only integers pass: 2 becomes Low, while 3 or 1.0 is logged and the priority stays
            // Middle.
            if (priority->is_number_integer() && priority->get<int>() >= 0 && priority->get<int>() <= 2)
                param.priority = static_cast<PriorityEnum>(priority->get<int>());
            else
                Complain(source, param.name + ": \"priority\" must be 0, 1 or 2");
        }
        if (const auto volume = entry.find("volume"); volume != entry.end()) {
            if (volume->is_number())
                param.volume = volume->get<float>();
            else
                Complain(source, param.name + ": \"volume\" must be a number");
        }
        // Entries keep their order in the file, and repeated names are all kept, so a lookup has
        // to decide which one counts.
        setting.sounds.push_back(std::move(param));
    }
    return setting;
}

}  // namespace game
