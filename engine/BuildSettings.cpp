/*
 * Reads the scene list from the content file and looks names up in it by build index. Nothing is
 * cached: each lookup by index opens and parses the file again.
 */
#include "engine/BuildSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {

std::vector<std::string> BuildSettings::scenes() {
    const std::string file = Application::dataPath + "/content.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("BuildSettings: cannot read " + file);
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw, so the check below must run before the document is used.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("BuildSettings: " + file + " is not a JSON object");
        return {};
    }
    const auto it = doc.find("scenes");
    if (it == doc.end()) return {};
    if (!it->is_array()) {
        Debug::LogError("BuildSettings: " + file + ": \"scenes\" is not a list");
        return {};
    }
    std::vector<std::string> names;
    for (const auto& name : *it) {
        if (!name.is_string()) {
            Debug::LogError("BuildSettings: " + file + ": a scene name is not a string");
            // One bad entry rejects the whole list; skipping it would shift the build index of the
            // scenes after it.
            return {};
        }
        names.push_back(name.get<std::string>());
    }
    return names;
}

std::string BuildSettings::SceneNameAt(int index) {
    const std::vector<std::string> names = scenes();
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return {};
    return names[static_cast<std::size_t>(index)];
}

}  // namespace engine
