#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Component;

/// The serialized fields of one component in a scene or template file. Reads
/// leave the target untouched when a key is absent; a value of the wrong type
/// is logged (naming the file and field) and also leaves the target as it was.
class SerializedObject {
public:
    using ObjectResolver = std::function<GameObject*(const std::string& path)>;

    SerializedObject(const nlohmann::json& fields, std::string source, ObjectResolver resolver = {});

    bool Has(const std::string& key) const;
    const nlohmann::json& Json() const { return fields_; }
    const std::string& Source() const { return source_; }

    bool Read(const std::string& key, bool& out) const;
    bool Read(const std::string& key, int& out) const;
    bool Read(const std::string& key, float& out) const;
    bool Read(const std::string& key, double& out) const;
    bool Read(const std::string& key, std::string& out) const;
    bool Read(const std::string& key, glm::vec2& out) const;
    bool Read(const std::string& key, glm::vec3& out) const;
    bool Read(const std::string& key, glm::vec4& out) const;
    bool Read(const std::string& key, std::vector<std::string>& out) const;
    bool Read(const std::string& key, std::vector<int>& out) const;
    bool Read(const std::string& key, std::vector<float>& out) const;
    /// Enumerations are written as integers.
    template <class E>
    requires std::is_enum_v<E>
    bool Read(const std::string& key, E& out) const {
        int v = static_cast<int>(out);
        if (!Read(key, v)) return false;
        out = static_cast<E>(v);
        return true;
    }
    /// Any other type nlohmann can read.
    template <class T>
    bool ReadJson(const std::string& key, T& out) const {
        if (!Has(key)) return false;
        try {
            out = fields_.at(key).get<T>();
            return true;
        } catch (const std::exception& e) {
            WrongType(key, e.what());
            return false;
        }
    }

    /// A reference written as {"ref": "Root/Child"}; null when absent or unresolved.
    GameObject* ReadObject(const std::string& key) const;
    /// The first component of type T on a referenced object.
    template <class T>
    T* ReadComponent(const std::string& key) const;
    /// A list of references.
    std::vector<GameObject*> ReadObjects(const std::string& key) const;
    /// The objects of the list `key`, each read as fields of its own (references
    /// resolve as here); entries that are not objects are logged and left out.
    /// Valid while this one is.
    std::vector<SerializedObject> ReadRecords(const std::string& key) const;

private:
    void WrongType(const std::string& key, const std::string& detail) const;
    GameObject* Resolve(const nlohmann::json& value, const std::string& key) const;

    const nlohmann::json& fields_;
    std::string source_;
    ObjectResolver resolver_;
};

}  // namespace engine

#include "engine/GameObject.h"

template <class T>
T* engine::SerializedObject::ReadComponent(const std::string& key) const {
    GameObject* go = ReadObject(key);
    return go ? go->GetComponent<T>() : nullptr;
}
