/*
 * Looks values up by name in one map per kind, adding no entry on a miss. A miss gives a fixed
 * neutral value and consults no shader.
 */
#include "engine/MaterialPropertyBlock.h"

namespace engine {

float MaterialPropertyBlock::GetFloat(const std::string& property) const {
    const auto it = floats.find(property);
    return it != floats.end() ? it->second : 0.0f;
}

// Colours are read here too, since SetColor and SetVector write to the same map.
glm::vec4 MaterialPropertyBlock::GetVector(const std::string& property) const {
    const auto it = vectors.find(property);
    return it != vectors.end() ? it->second : glm::vec4(0.0f);
}

glm::mat4 MaterialPropertyBlock::GetMatrix(const std::string& property) const {
    const auto it = matrices.find(property);
    return it != matrices.end() ? it->second : glm::mat4(1.0f);
}

Texture2D* MaterialPropertyBlock::GetTexture(const std::string& property) const {
    const auto it = textures.find(property);
    return it != textures.end() ? it->second.Get() : nullptr;
}

}  // namespace engine
