/*
 * Turns JSON definitions into template hierarchies in three passes: Depth measures the nesting,
 * Build::Object creates objects and components from the top down, and ReadFields hands the
 * components their fields. A Build serves one call and carries the root transforms and the pending
 * fields from the second pass to the third. The pending entries point into the caller's JSON, so
 * that document must stay alive and unchanged until the call returns.
 */
#include "engine/ObjectBuilder.h"

// A file is first measured without recursion: one nested deeper than
// kMaxDepth is refused whole, so the build below (recursive, one level per
// object level) never runs deeper than that. Nothing keeps a full path per
// object: references are found by walking the built objects by name, and a
// path for a message is made from the parents when it is needed.

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"

namespace engine {
namespace {

// A component waiting for its fields. The handle is weak because another component's Deserialize
// may destroy this one before its turn. The type name is kept for messages, since the "fields"
// value does not contain it.
struct PendingFields {
    Ref<Component> component;
    const nlohmann::json* fields;
    std::string type;
};

// The path of names from the file's root ("Root/Child").
std::string PathOf(const GameObject* go) {
    std::string path = go->name;
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
    return path;
}

// The deepest nesting of objects under `root` (a list of objects, or one
// object when `isList` is false; 1: no children); stops once past `limit`.
int Depth(const nlohmann::json& root, bool isList, int limit) {
    // An explicit stack takes the place of recursion, so a hugely nested file cannot exhaust the
    // call stack here. The order of visits does not matter, as only the maximum counts.
    std::vector<std::pair<const nlohmann::json*, int>> stack;
    if (isList)
        for (const auto& def : root) stack.emplace_back(&def, 1);
    else
        stack.emplace_back(&root, 1);
    int deepest = 0;
    while (!stack.empty()) {
        const auto [def, depth] = stack.back();
        stack.pop_back();
        // An entry counts as a level before it is known to be an object, so a plain number inside
        // "children" also adds one. With a limit of 64, a chain of 1000 objects returns 65 and the
        // rest is not visited. An empty list gives 0.
        deepest = std::max(deepest, depth);
        if (deepest > limit) return deepest;
        if (!def->is_object()) continue;
        if (auto it = def->find("children"); it != def->end() && it->is_array())
            for (const auto& child : *it) stack.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// The first object in creation order whose path of names is `path`. Names may
// hold '/', so a name matches when it is the next part of the path. The walk
// goes one level per object level, so no deeper than the file.
GameObject* FindPath(const std::vector<Transform*>& level, std::string_view path) {
    for (Transform* t : level) {
        const std::string& name = t->gameObject()->name;
        // When the path is shorter than the name, substr yields less than the name and the
        // comparison fails. Past this line the path is at least as long as the name, which keeps
        // the index below in range.
        if (path.substr(0, name.size()) != name) continue;
        if (path.size() == name.size()) return t->gameObject();
        // The match must end at a separator: the name "Root" is a prefix of "Rooted/Child", but
        // the next character is 'e', so it is passed over.
        if (path[name.size()] != '/') continue;
        // A failed descent goes on to the next sibling. With two roots named "Root", the path
        // "Root/Child" still finds a Child that exists only under the second.
        if (GameObject* found = FindPath(t->Children(), path.substr(name.size() + 1))) return found;
    }
    return nullptr;
}

struct Build {
    std::string source;
    std::vector<Transform*> roots;
    std::vector<PendingFields> pending;

    void Error(const std::string& message) const { Debug::LogError(source + ": " + message); }

    bool Refused(const nlohmann::json& root, bool isList) const {
        if (Depth(root, isList, ObjectBuilder::kMaxDepth) <= ObjectBuilder::kMaxDepth) return false;
        Error("refused: objects are nested deeper than " + std::to_string(ObjectBuilder::kMaxDepth) + " levels");
        return true;
    }

    // Returns true only when `out` was written. A missing key is silent and a malformed value is
    // logged; both return false, and the caller then leaves the transform as it was.
    bool ReadVec3(const nlohmann::json& def, const char* key, glm::vec3& out, const GameObject* go) const {
        auto it = def.find(key);
        if (it == def.end()) return false;
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number()) {
            out = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
            return true;
        }
        Error("object '" + Debug::Clip(PathOf(go)) + "': '" + key + "' must be [x, y, z]");
        return false;
    }

    GameObject* Object(const nlohmann::json& def, Transform* parent) {
        if (!def.is_object()) {
            Error("an object definition must be a JSON object");
            return nullptr;
        }
        std::string name = "GameObject";
        if (auto it = def.find("name"); it != def.end() && it->is_string()) name = it->get<std::string>();
        GameObject* go = GameObject::CreateTemplate(name);
        // The object is linked before the rest of the definition is read, so PathOf can give its
        // full path in the messages below. A root is recorded instead, because FindPath starts
        // from that list.
        if (parent)
            go->transform()->SetParent(parent, false);
        else
            roots.push_back(go->transform());

        // A value is applied only if its JSON type fits; otherwise the object keeps what
        // CreateTemplate gave it. The layer must be written as an integer, so 2 is taken and 2.0
        // is passed over.
        if (auto it = def.find("active"); it != def.end() && it->is_boolean()) go->SetActive(it->get<bool>());
        if (auto it = def.find("layer"); it != def.end() && it->is_number_integer()) go->layer = it->get<int>();
        if (auto it = def.find("tag"); it != def.end() && it->is_string()) go->SetTag(it->get<std::string>());
        glm::vec3 v;
        if (ReadVec3(def, "position", v, go)) go->transform()->SetLocalPosition(v);
        if (ReadVec3(def, "rotation", v, go)) go->transform()->SetLocalEulerAngles(v);
        if (ReadVec3(def, "scale", v, go)) go->transform()->SetLocalScale(v);

        if (auto it = def.find("components"); it != def.end()) {
            if (!it->is_array()) {
                Error("object '" + Debug::Clip(PathOf(go)) + "': 'components' must be a list");
            } else {
                // An object's components are added before its children are built, so pending lists
                // a parent's fields ahead of its children's, and ReadFields follows that order.
                for (const auto& c : *it) AddComponent(go, c);
            }
        }
        if (auto it = def.find("children"); it != def.end()) {
            if (!it->is_array()) {
                Error("object '" + Debug::Clip(PathOf(go)) + "': 'children' must be a list");
            } else {
                // The returned pointer is not needed, as the child is already linked to its
                // parent. A child that is not a JSON object is logged and its siblings are still
                // built.
                for (const auto& child : *it) Object(child, go->transform());
            }
        }
        return go;
    }

    void AddComponent(GameObject* go, const nlohmann::json& def) {
        if (!def.is_object() || !def.contains("type") || !def["type"].is_string()) {
            Error("object '" + Debug::Clip(PathOf(go)) + "': a component needs a \"type\" name");
            return;
        }
        std::string type = def["type"].get<std::string>();
        auto component = ComponentRegistry::Create(type);
        if (!component) {
            Error("object '" + Debug::Clip(PathOf(go)) + "': unknown component type '" + Debug::Clip(type) + "'");
            return;
        }
        // The switch is set before the component joins the object, so AddComponent receives it in
        // its final state. A component that is not a Behaviour skips this; Collider, for one,
        // reads "enabled" from its fields.
        if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
            if (auto it = def.find("enabled"); it != def.end() && it->is_boolean()) b->SetEnabled(it->get<bool>());
        }
        // Ownership moves to the object here; the raw pointer serves to make the weak handle for
        // the pending entry.
        Component* raw = go->AddComponent(std::move(component));
        if (auto it = def.find("fields"); it != def.end()) {
            if (!it->is_object())
                Error("object '" + Debug::Clip(PathOf(go)) + "': fields of '" + Debug::Clip(type) +
                      "' must be a JSON object");
            else
                pending.push_back({Ref<Component>(raw), &*it, std::move(type)});
        }
    }

    void ReadFields() {
        // References are resolved from the roots of this build alone, so a path cannot reach an
        // object made by another call. It must run after the last Object call, or later siblings
        // would not be found.
        auto resolver = [this](const std::string& p) -> GameObject* { return FindPath(roots, p); };
        for (const PendingFields& p : pending) {
            Component* c = p.component.Get();
            if (!c) continue;
            const std::string where = Debug::Clip(PathOf(c->gameObject())) + " (" + Debug::Clip(p.type) + ")";
            // An exception costs only the component that raised it: it is logged and the loop goes
            // on. Values that component had already taken are not rolled back here.
            try {
                c->Deserialize(SerializedObject(*p.fields, source + ": " + where, resolver));
            } catch (const std::exception& e) {
                Error(where + ": reading fields failed: " + e.what());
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
    if (build.Refused(objects, true)) return roots;
    // An entry that is not an object is logged and left out, so the result can be shorter than the
    // JSON list and its indexes need not match.
    for (const auto& def : objects)
        if (GameObject* go = build.Object(def, nullptr)) roots.push_back(go);
    build.ReadFields();
    return roots;
}

GameObject* ObjectBuilder::BuildTemplate(const nlohmann::json& definition, const std::string& source) {
    Build build{source, {}, {}};
    if (build.Refused(definition, false)) return nullptr;
    // For a definition that is not an object this gives null with nothing pending, so ReadFields
    // has no work and null is returned.
    GameObject* root = build.Object(definition, nullptr);
    build.ReadFields();
    return root;
}

}  // namespace engine
