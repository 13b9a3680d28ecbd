/*
 * Holds a material's own values in one map per kind and answers each read from there first, then,
 * for floats, colours and vectors, from the default its shader declares. Parse builds a material
 * from JSON text: it resolves the shader by name, fills the maps and loads the starting textures
 * through Resources. Only text that is not a JSON object makes it fail; a bad entry further in is
 * skipped, so the rest of the material survives.
 */
#include "engine/Material.h"

#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Shader_private.h"

namespace engine {

Material::Material(const Shader* shader) {
    SetShader(shader);
}

void Material::SetShader(const Shader* value) {
    shader_ = value;
    if (value) shaderName_ = value->name;
}

// Any negative stored value, not just −1, defers to the shader; without a live shader the result
// is 2000.
int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    const Shader* s = shader();
    return s ? s->renderQueue : 2000;
}

// Gives zero both when the shader is gone and when it does not declare the property, so the
// getters need no null checks.
glm::vec4 Material::ShaderDefault(std::string_view property) const {
    const Shader* s = shader();
    const Shader::Property* p = s ? s->FindProperty(property) : nullptr;
    return p ? p->defaultValue : glm::vec4(0.0f);
}

// A property the shader declares counts even if this material never set it.
bool Material::HasProperty(std::string_view property) const {
    const Shader* s = shader();
    if (s && s->FindProperty(property)) return true;
    return floats_.contains(property) || colors_.contains(property) || vectors_.contains(property) ||
           textures_.contains(property);
}

// Shader defaults are four-component values; a float property uses the first.
float Material::GetFloat(const std::string& property) const {
    const auto it = floats_.find(property);
    return it != floats_.end() ? it->second : ShaderDefault(property).x;
}

glm::vec4 Material::GetColor(const std::string& property) const {
    const auto it = colors_.find(property);
    return it != colors_.end() ? it->second : ShaderDefault(property);
}

glm::vec4 Material::GetVector(const std::string& property) const {
    const auto it = vectors_.find(property);
    return it != vectors_.end() ? it->second : ShaderDefault(property);
}

glm::mat4 Material::GetMatrix(const std::string& property) const {
    const auto it = matrices_.find(property);
    return it != matrices_.end() ? it->second : glm::mat4(1.0f);
}

// Textures have no shader default to fall back on, so an unset name gives null.
Texture2D* Material::GetTexture(const std::string& property) const {
    const auto it = textures_.find(property);
    return it != textures_.end() ? it->second.Get() : nullptr;
}

std::unique_ptr<Material> Material::Parse(std::string_view text, std::string fallbackName, const std::string& source) {
    // The last argument turns exceptions off: broken text comes back as a discarded value, which
    // the next check catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError(source + ": not a JSON material");
        return nullptr;
    }
    auto material = std::make_unique<Material>();
    const auto named = doc.find("name");
    material->name = named != doc.end() && named->is_string() ? named->get<std::string>() : std::move(fallbackName);
    if (const auto s = doc.find("shader"); s != doc.end() && s->is_string()) {
        // The name is stored before the lookup and kept even if no such shader is live, so
        // shaderName() still tells what the material was made for.
        material->shaderName_ = s->get<std::string>();
        material->shader_ = Shader::Find(material->shaderName_);
    }
    // A queue written as a fraction or as text is ignored without a log line, leaving the shader's
    // queue in force.
    if (const auto q = doc.find("renderQueue"); q != doc.end() && q->is_number_integer())
        material->renderQueue_ = q->get<int>();
    // Shared reader for the three value tables; `store` decides which map receives the value. An
    // absent table is normal and stays silent, while one of the wrong type is logged and skipped
    // whole.
    const auto readValues = [&](const char* key, auto store) {
        const auto table = doc.find(key);
        if (table == doc.end()) return;
        if (!table->is_object()) {
            Debug::LogError(source + ": \"" + key + "\" is not an object");
            return;
        }
        for (const auto& [property, value] : table->items()) {
            glm::vec4 v(0.0f);
            // One unreadable value costs only its own entry; the loop goes on with the next
            // property.
            if (ReadShaderValue(value, v)) {
                store(property, v);
            } else {
                Debug::LogError(source + ": " + key + "." + property + " is not a number or array");
            }
        }
    };
    // Every value is read as a vec4, and a float keeps only its x.
    readValues("floats", [&](const std::string& p, const glm::vec4& v) { material->floats_[p] = v.x; });
    readValues("colors", [&](const std::string& p, const glm::vec4& v) { material->colors_[p] = v; });
    readValues("vectors", [&](const std::string& p, const glm::vec4& v) { material->vectors_[p] = v; });
    if (const auto list = doc.find("keywords"); list != doc.end() && list->is_array())
        for (const nlohmann::json& k : *list)
            if (k.is_string()) material->keywords_.insert(k.get<std::string>());
    // Starting textures by resource path (a missing one is logged by the load and left unset).
    if (const auto table = doc.find("textures"); table != doc.end()) {
        if (!table->is_object()) {
            Debug::LogError(source + ": \"textures\" is not an object");
        } else {
            // Must come before the loads below, which rely on a texture loader being registered.
            Texture2D::RegisterResourceLoader();
            for (const auto& [property, value] : table->items()) {
                if (!value.is_string()) {
                    Debug::LogError(source + ": textures." + property + " is not a resource path");
                    continue;
                }
                // A failed load adds no map entry, so the property stays unset instead of holding
                // a null texture.
                if (Texture2D* tex = Resources::Load<Texture2D>(value.get<std::string>()))
                    material->textures_[property] = tex;
            }
        }
    }
    return material;
}

void Material::RegisterResourceLoader() {
    Resources::RegisterTextLoader<Material>(".mat");
}

}  // namespace engine
