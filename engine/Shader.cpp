/*
 * Builds shaders from JSON text, keeps a list of the live ones and hands out ids for property
 * names. Both constructors add the new shader to the list, so one made by Parse can be found as
 * soon as it is constructed. The id table is separate from the shaders: names get ids whether or
 * not a shader declares them, and the ids last for the run.
 */
#include "engine/Shader.h"

// Shaders are found by name among the live ones, newest first, as the
// engine's shader lookup finds the shaders that are loaded.

#include <map>
#include <mutex>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Shader_private.h"

namespace engine {
namespace {

// Created on first use, so a shader constructed during static initialization already finds the
// list ready.
std::vector<Ref<Shader>>& Live() {
    static std::vector<Ref<Shader>> shaders;
    return shaders;
}

void Track(const Shader* shader) {
    auto& live = Live();
    // Dropping dead entries here keeps the list from growing as shaders come and go. The survivors
    // keep their order and the new one goes last, which Find relies on to return the newest.
    std::erase_if(live, [](const Ref<Shader>& s) { return !s; });
    live.emplace_back(shader);
}

std::optional<Shader::PropertyType> TypeNamed(const std::string& text) {
    // Range is stored as a plain Float, and its limits are not kept. Matching is case-sensitive,
    // and an unknown type makes Parse leave the property out.
    if (text == "Float" || text == "Range") return Shader::PropertyType::Float;
    if (text == "Color") return Shader::PropertyType::Color;
    if (text == "Vector") return Shader::PropertyType::Vector;
    if (text == "Texture") return Shader::PropertyType::Texture;
    return std::nullopt;
}

}  // namespace

// Reads a number or an array of up to four numbers into a vector.
bool ReadShaderValue(const nlohmann::json& value, glm::vec4& out) {
    if (value.is_number()) {
        out = glm::vec4(value.get<float>(), 0.0f, 0.0f, 0.0f);
        return true;
    }
    // Missing components become 0: [1, 0.5] gives (1, 0.5, 0, 0) and an empty array gives all
    // zeros. On failure `out` keeps its value, which Parse counts on for defaults.
    if (!value.is_array() || value.size() > 4) return false;
    glm::vec4 v(0.0f);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        v[static_cast<glm::length_t>(i)] = value[i].get<float>();
    }
    out = v;
    return true;
}

Shader::Shader(std::string shaderName) : name(std::move(shaderName)) {
    Track(this);
}

// Written out because a defaulted copy constructor would not track the copy, and Find would miss
// it.
Shader::Shader(const Shader& other)
    : Object(other),
      name(other.name),
      properties(other.properties),
      keywords(other.keywords),
      renderQueue(other.renderQueue),
      isSupported(other.isSupported) {
    Track(this);
}

const Shader::Property* Shader::FindProperty(std::string_view propertyName) const {
    // The first match wins if a name is declared twice. The pointer leads into `properties`, so
    // adding to that vector can invalidate it.
    for (const Property& p : properties)
        if (p.name == propertyName) return &p;
    return nullptr;
}

Shader* Shader::Find(std::string_view shaderName) {
    const auto& live = Live();
    // Names are compared at lookup time, so a renamed shader is found under its current name.
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (Shader* s = it->Get(); s && s->name == shaderName) return s;
    return nullptr;
}

std::unique_ptr<Shader> Shader::Parse(std::string_view text, std::string fallbackName, const std::string& source) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError(source + ": not a JSON shader");
        return nullptr;
    }
    const auto named = doc.find("name");
    auto shader = std::make_unique<Shader>(named != doc.end() && named->is_string() ? named->get<std::string>()
                                                                                    : std::move(fallbackName));
    // A missing or non-integer value leaves the queue at the default from the class.
    if (const auto q = doc.find("renderQueue"); q != doc.end() && q->is_number_integer())
        shader->renderQueue = q->get<int>();
    if (const auto list = doc.find("properties"); list != doc.end() && list->is_array()) {
        for (const nlohmann::json& entry : *list) {
            // On an entry that is not an object, find returns end, so these lookups are harmless
            // before the is_object check below.
            const auto n = entry.find("name");
            const auto t = entry.find("type");
            const auto type = t != entry.end() && t->is_string() ? TypeNamed(t->get<std::string>()) : std::nullopt;
            if (!entry.is_object() || n == entry.end() || !n->is_string() || !type) {
                Debug::LogError(source + ": a property needs a name and a type (Float, Range, Color, Vector, Texture)");
                continue;
            }
            Property property{n->get<std::string>(), *type, glm::vec4(0.0f)};
            // A bad default is logged but doesn't drop the property; it is added with zeros.
            if (const auto d = entry.find("default"); d != entry.end() && !ReadShaderValue(*d, property.defaultValue))
                Debug::LogError(source + ": property " + property.name +
                                " has a default that is not a number or array");
            shader->properties.push_back(std::move(property));
        }
    }
    if (const auto list = doc.find("keywords"); list != doc.end() && list->is_array())
        for (const nlohmann::json& k : *list)
            if (k.is_string()) shader->keywords.push_back(k.get<std::string>());
    return shader;
}

void Shader::RegisterResourceLoader() {
    Resources::RegisterTextLoader<Shader>(".shader");
}

namespace {

// The map gives name to id and the vector id to name. They have to grow together, under the lock.
struct PropertyIds {
    std::mutex lock;
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names{""};  // id 0: no property
};

PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}

}  // namespace

int Shader::PropertyToID(const std::string& propertyName) {
    PropertyIds& p = Ids();
    std::lock_guard<std::mutex> guard(p.lock);
    // The next id is the size of `names`, which starts with one entry, so the first name gets 1
    // and the second 2. For a known name try_emplace changes nothing and the stored id is
    // returned.
    const auto [it, added] = p.ids.try_emplace(propertyName, static_cast<int>(p.names.size()));
    if (added) p.names.push_back(propertyName);
    return it->second;
}

std::string Shader::PropertyName(int id) {
    PropertyIds& p = Ids();
    std::lock_guard<std::mutex> guard(p.lock);
    // Returns a copy made under the lock, since a later PropertyToID may reallocate the vector.
    return id > 0 && id < static_cast<int>(p.names.size()) ? p.names[static_cast<std::size_t>(id)] : std::string();
}

}  // namespace engine
