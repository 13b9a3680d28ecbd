/*
 * Gives typed access to the JSON fields of one component. Each Read looks up the key, checks the
 * JSON type and writes the target once the value is accepted; a mismatch goes to WrongType, which
 * logs the source and key. References pass through Resolve, which hands the path to the resolver
 * given at construction. Nested records become SerializedObjects of their own that share the
 * source name and resolver.
 */
#include "engine/SerializedObject.h"

#include "engine/Log.h"

namespace engine {
namespace {

const nlohmann::json kEmptyObject = nlohmann::json::object();

// Accepts an array of exactly N numbers or an object keyed by axis. The result is built in a
// local, so a bad element halfway leaves `out` whole.
template <class V, int N>
bool ReadVector(const nlohmann::json& j, V& out) {
    if (j.is_array() && static_cast<int>(j.size()) == N) {
        V v{};
        for (int i = 0; i < N; ++i) {
            if (!j[static_cast<std::size_t>(i)].is_number()) return false;
            v[i] = j[static_cast<std::size_t>(i)].get<float>();
        }
        out = v;
        return true;
    }
    static const char* const kAxes[] = {"x", "y", "z", "w"};
    if (j.is_object()) {
        // Starts from the current value, so axes left out keep theirs: {"y": 5} read onto (1, 2,
        // 3) gives (1, 5, 3).
        V v = out;
        for (int i = 0; i < N; ++i) {
            auto it = j.find(kAxes[i]);
            if (it != j.end()) {
                if (!it->is_number()) return false;
                v[i] = it->get<float>();
            }
        }
        out = v;
        return true;
    }
    return false;
}

}  // namespace

// The fields are held by reference, not copied, so the JSON passed in has to outlive this object.
// Anything but a JSON object is replaced by the shared empty one, which makes each key read as
// absent.
SerializedObject::SerializedObject(const nlohmann::json& fields, std::string source, ObjectResolver resolver)
    : fields_(fields.is_object() ? fields : kEmptyObject), source_(std::move(source)), resolver_(std::move(resolver)) {}

bool SerializedObject::Has(const std::string& key) const {
    return fields_.contains(key);
}

void SerializedObject::WrongType(const std::string& key, const std::string& detail) const {
    Debug::LogError(source_ + ": field '" + key + "' has the wrong type (" + detail + "); keeping its default");
}

bool SerializedObject::Read(const std::string& key, bool& out) const {
    if (!Has(key)) return false;
    const auto& v = fields_.at(key);
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (v.is_number_integer()) {  // engines commonly write flags as 0/1
        // Any nonzero integer counts as true. A value written as 1.0 is a floating-point number in
        // JSON terms and is reported as the wrong type.
        out = v.get<long long>() != 0;
        return true;
    }
    WrongType(key, "expected a boolean");
    return false;
}

bool SerializedObject::Read(const std::string& key, int& out) const {
    if (!Has(key)) return false;
    const auto& v = fields_.at(key);
    // The enum overload in the header reads through here too, so a fractional number is refused
    // for both.
    if (v.is_number_integer()) {
        out = v.get<int>();
        return true;
    }
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    WrongType(key, "expected an integer");
    return false;
}

bool SerializedObject::Read(const std::string& key, float& out) const {
    // Goes through the double overload, which does the type check and the logging, then narrows.
    // Integers are accepted as well, so 2 reads as 2.0.
    double d = out;
    if (!Read(key, d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool SerializedObject::Read(const std::string& key, double& out) const {
    if (!Has(key)) return false;
    const auto& v = fields_.at(key);
    if (v.is_number()) {
        out = v.get<double>();
        return true;
    }
    WrongType(key, "expected a number");
    return false;
}

bool SerializedObject::Read(const std::string& key, std::string& out) const {
    if (!Has(key)) return false;
    const auto& v = fields_.at(key);
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    WrongType(key, "expected a string");
    return false;
}

bool SerializedObject::Read(const std::string& key, glm::vec2& out) const {
    if (!Has(key)) return false;
    if (ReadVector<glm::vec2, 2>(fields_.at(key), out)) return true;
    WrongType(key, "expected [x, y]");
    return false;
}

bool SerializedObject::Read(const std::string& key, glm::vec3& out) const {
    if (!Has(key)) return false;
    if (ReadVector<glm::vec3, 3>(fields_.at(key), out)) return true;
    WrongType(key, "expected [x, y, z]");
    return false;
}

bool SerializedObject::Read(const std::string& key, glm::vec4& out) const {
    if (!Has(key)) return false;
    if (ReadVector<glm::vec4, 4>(fields_.at(key), out)) return true;
    WrongType(key, "expected [x, y, z, w]");
    return false;
}

bool SerializedObject::Read(const std::string& key, std::vector<std::string>& out) const {
    // ReadJson converts the whole list before assigning it. One element that can't be converted
    // throws, is logged, and leaves the target's previous list in place.
    return ReadJson(key, out);
}
bool SerializedObject::Read(const std::string& key, std::vector<int>& out) const {
    return ReadJson(key, out);
}
bool SerializedObject::Read(const std::string& key, std::vector<float>& out) const {
    return ReadJson(key, out);
}

GameObject* SerializedObject::Resolve(const nlohmann::json& value, const std::string& key) const {
    // An explicit null means no reference and is not logged, unlike a malformed value or an
    // unknown path.
    if (value.is_null()) return nullptr;
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
        WrongType(key, "expected {\"ref\": \"path\"}");
        return nullptr;
    }
    const std::string path = value["ref"].get<std::string>();
    // Without a resolver no path can be found, so each reference is logged and gives null.
    GameObject* go = resolver_ ? resolver_(path) : nullptr;
    if (!go) Debug::LogError(source_ + ": field '" + key + "' refers to '" + path + "', which is not in the file");
    return go;
}

GameObject* SerializedObject::ReadObject(const std::string& key) const {
    if (!Has(key)) return nullptr;
    return Resolve(fields_.at(key), key);
}

std::vector<GameObject*> SerializedObject::ReadObjects(const std::string& key) const {
    std::vector<GameObject*> out;
    if (!Has(key)) return out;
    const auto& list = fields_.at(key);
    if (!list.is_array()) {
        WrongType(key, "expected a list of references");
        return out;
    }
    // Entries that fail to resolve stay in as null, so positions match the file: a list of three
    // with a bad second entry gives three pointers, the middle one null.
    for (const auto& item : list) out.push_back(Resolve(item, key));
    return out;
}

std::vector<SerializedObject> SerializedObject::ReadRecords(const std::string& key) const {
    std::vector<SerializedObject> out;
    if (!Has(key)) return out;
    const auto& list = fields_.at(key);
    if (!list.is_array()) {
        WrongType(key, "expected a list of records");
        return out;
    }
    for (const auto& item : list) {
        if (!item.is_object()) {
            WrongType(key, "expected a record");
            // Skipped entries leave no gap, so unlike in ReadObjects an index in the result may
            // differ from the one in the file.
            continue;
        }
        // The record refers to the item inside this JSON, and its errors name the same source but
        // the record's own keys.
        out.emplace_back(item, source_, resolver_);
    }
    return out;
}

}  // namespace engine
