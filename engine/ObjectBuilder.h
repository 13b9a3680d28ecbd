#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

/// Builds template hierarchies from the JSON object definitions of scene and
/// template files:
///   {"name", "active", "layer", "tag", "position", "rotation" (euler degrees),
///    "scale", "components": [{"type", "enabled", "fields": {...}}], "children": [...]}
/// Every object is created first, then every component reads its fields, so a
/// field may refer to any object of the same file by path ({"ref": "Root/Child"}).
/// Problems are logged naming `source`; the rest of the file still loads. A
/// file nesting objects deeper than kMaxDepth is refused whole (logged, nothing built).
class ObjectBuilder {
public:
    static constexpr int kMaxDepth = 64;

    static std::vector<GameObject*> BuildTemplates(const nlohmann::json& objects, const std::string& source);
    static GameObject* BuildTemplate(const nlohmann::json& definition, const std::string& source);
};

}  // namespace engine
