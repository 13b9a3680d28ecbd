#pragma once

#include <map>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/Object.h"
#include "engine/Texture2D.h"

namespace engine {

/// Values a renderer draws with on top of its materials' own, without
/// copying the materials. A plain value: renderers keep a copy of it.
class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    void SetVector(const std::string& property, const glm::vec4& value) { vectors[property] = value; }
    void SetColor(const std::string& property, const glm::vec4& value) { vectors[property] = value; }
    void SetMatrix(const std::string& property, const glm::mat4& value) { matrices[property] = value; }
    void SetTexture(const std::string& property, const Texture2D* value) { textures[property] = value; }

    /// The value set under that name, else zero (identity for a matrix, null for a texture).
    float GetFloat(const std::string& property) const;
    glm::vec4 GetVector(const std::string& property) const;
    glm::mat4 GetMatrix(const std::string& property) const;
    Texture2D* GetTexture(const std::string& property) const;
    bool isEmpty() const { return floats.empty() && vectors.empty() && matrices.empty() && textures.empty(); }
    void Clear() { *this = MaterialPropertyBlock(); }

    std::map<std::string, float> floats;
    std::map<std::string, glm::vec4> vectors;
    std::map<std::string, glm::mat4> matrices;
    std::map<std::string, Ref<Texture2D>> textures;
};

}  // namespace engine
