#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Object.h"

namespace engine {

/// A shader stand-in: its name, the properties it declares (with defaults)
/// and its keywords. Keeps state only. Owned by whoever loaded it; every
/// live shader can be found by name.
class Shader : public Object {
public:
    enum class PropertyType { Float, Color, Vector, Texture };
    struct Property {
        std::string name;
        PropertyType type = PropertyType::Float;
        /// The default: x for a float, the colour or vector; unused for a texture.
        glm::vec4 defaultValue{0.0f};
    };

    explicit Shader(std::string shaderName);
    Shader(const Shader& other);
    Shader& operator=(const Shader&) = default;

    std::string name;
    std::vector<Property> properties;
    std::vector<std::string> keywords;
    int renderQueue = 2000;
    /// Whether the device can run it.
    bool isSupported = true;

    /// The declared property of that name, or null.
    const Property* FindProperty(std::string_view propertyName) const;

    /// The newest live shader of that name, or null.
    static Shader* Find(std::string_view shaderName);

    /// The run's id of a property name (never 0; the same name, the same id).
    static int PropertyToID(const std::string& propertyName);
    /// The name of a property id; empty for 0 and for ids never handed out.
    static std::string PropertyName(int id);

    /// Reads a ".shader" asset (JSON, docs/bundles.md); broken text is logged
    /// naming `source` and gives null. `fallbackName` names a shader without "name".
    static std::unique_ptr<Shader> Parse(std::string_view text, std::string fallbackName, const std::string& source);
    /// Registers the ".shader" resource loader. Idempotent.
    static void RegisterResourceLoader();
};

}  // namespace engine
