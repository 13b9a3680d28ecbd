#include "engine/ObjectBuilder.h"

#include <unordered_map>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"

namespace engine {
namespace {

struct PendingFields {
    Ref<Component> component;
    const nlohmann::json* fields;
    std::string where;
};

struct Build {
    std::string source;
    std::unordered_map<std::string, GameObject*> byPath;
    std::vector<PendingFields> pending;

    void Error(const std::string& message) const { Debug::LogError(source + ": " + message); }

    bool ReadVec3(const nlohmann::json& def, const char* key, glm::vec3& out, const std::string& path) const {
        auto it = def.find(key);
        if (it == def.end()) return false;
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
            (*it)[2].is_number()) {
            out = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
            return true;
        }
        Error("object '" + path + "': '" + key + "' must be [x, y, z]");
        return false;
    }

    GameObject* Object(const nlohmann::json& def, Transform* parent, const std::string& parentPath) {
        if (!def.is_object()) {
            Error("an object definition must be a JSON object");
            return nullptr;
        }
        std::string name = "GameObject";
        if (auto it = def.find("name"); it != def.end() && it->is_string()) name = it->get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        GameObject* go = GameObject::CreateTemplate(name);
        byPath.try_emplace(path, go);
        if (parent) go->transform()->SetParent(parent, false);

        if (auto it = def.find("active"); it != def.end() && it->is_boolean()) go->SetActive(it->get<bool>());
        if (auto it = def.find("layer"); it != def.end() && it->is_number_integer()) go->layer = it->get<int>();
        if (auto it = def.find("tag"); it != def.end() && it->is_string()) go->SetTag(it->get<std::string>());
        glm::vec3 v;
        if (ReadVec3(def, "position", v, path)) go->transform()->SetLocalPosition(v);
        if (ReadVec3(def, "rotation", v, path)) go->transform()->SetLocalEulerAngles(v);
        if (ReadVec3(def, "scale", v, path)) go->transform()->SetLocalScale(v);

        if (auto it = def.find("components"); it != def.end()) {
            if (!it->is_array()) {
                Error("object '" + path + "': 'components' must be a list");
            } else {
                for (const auto& c : *it) AddComponent(go, c, path);
            }
        }
        if (auto it = def.find("children"); it != def.end()) {
            if (!it->is_array()) {
                Error("object '" + path + "': 'children' must be a list");
            } else {
                for (const auto& child : *it) Object(child, go->transform(), path);
            }
        }
        return go;
    }

    void AddComponent(GameObject* go, const nlohmann::json& def, const std::string& path) {
        if (!def.is_object() || !def.contains("type") || !def["type"].is_string()) {
            Error("object '" + path + "': a component needs a \"type\" name");
            return;
        }
        const std::string type = def["type"].get<std::string>();
        auto component = ComponentRegistry::Create(type);
        if (!component) {
            Error("object '" + path + "': unknown component type '" + type + "'");
            return;
        }
        if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
            if (auto it = def.find("enabled"); it != def.end() && it->is_boolean()) b->SetEnabled(it->get<bool>());
        }
        Component* raw = go->AddComponent(std::move(component));
        if (auto it = def.find("fields"); it != def.end()) {
            if (!it->is_object())
                Error("object '" + path + "': fields of '" + type + "' must be a JSON object");
            else
                pending.push_back({Ref<Component>(raw), &*it, path + " (" + type + ")"});
        }
    }

    void ReadFields() {
        auto resolver = [this](const std::string& p) -> GameObject* {
            auto it = byPath.find(p);
            return it == byPath.end() ? nullptr : it->second;
        };
        for (const PendingFields& p : pending) {
            Component* c = p.component.Get();
            if (!c) continue;
            try {
                c->Deserialize(SerializedObject(*p.fields, source + ": " + p.where, resolver));
            } catch (const std::exception& e) {
                Error(p.where + ": reading fields failed: " + e.what());
            }
        }
        pending.clear();
    }
};

}  // namespace

std::vector<GameObject*> ObjectBuilder::BuildTemplates(const nlohmann::json& objects, const std::string& source) {
    Build build{source, {}, {}};
    std::vector<GameObject*> roots;
    if (!objects.is_array()) {
        build.Error("\"objects\" must be a list");
        return roots;
    }
    for (const auto& def : objects)
        if (GameObject* go = build.Object(def, nullptr, "")) roots.push_back(go);
    build.ReadFields();
    return roots;
}

GameObject* ObjectBuilder::BuildTemplate(const nlohmann::json& definition, const std::string& source) {
    Build build{source, {}, {}};
    GameObject* root = build.Object(definition, nullptr, "");
    build.ReadFields();
    return root;
}

}  // namespace engine
