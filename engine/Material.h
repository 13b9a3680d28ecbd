#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/Object.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"

namespace engine {

/// A material stand-in: a shader (by handle, with its name kept for when the
/// shader is gone or not loaded yet), named float, colour, vector and
/// texture values, keywords and a render queue. Keeps state only. A value
/// never set reads as the shader's default, else zero.
class Material : public Object {
public:
    explicit Material(const Shader* shader = nullptr);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;

    /// The shader, or null when it is gone or was never found.
    Shader* shader() const { return shader_.Get(); }
    /// Binds `value` (null keeps the name of the last shader).
    void SetShader(const Shader* value);
    /// The name of the shader the material was made for.
    const std::string& shaderName() const { return shaderName_; }

    int renderQueue() const;
    void SetRenderQueue(int value) { renderQueue_ = value; }

    bool HasProperty(std::string_view property) const;
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    glm::vec4 GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const glm::vec4& value) { colors_[property] = value; }
    glm::vec4 GetVector(const std::string& property) const;
    void SetVector(const std::string& property, const glm::vec4& value) { vectors_[property] = value; }
    /// The matrix set under that name, else identity.
    glm::mat4 GetMatrix(const std::string& property) const;
    void SetMatrix(const std::string& property, const glm::mat4& value) { matrices_[property] = value; }
    /// The texture set under that name, or null.
    Texture2D* GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, const Texture2D* value) { textures_[property] = value; }

    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }
    const std::set<std::string>& shaderKeywords() const { return keywords_; }

    /// Override tags ("RenderType"); an unset tag reads as the empty text.
    void SetOverrideTag(const std::string& tag, const std::string& value) { tags_[tag] = value; }
    std::string GetTag(const std::string& tag) const {
        const auto it = tags_.find(tag);
        return it != tags_.end() ? it->second : std::string();
    }
    /// Shader passes by light-mode name ("ShadowCaster"); on unless turned off.
    void SetShaderPassEnabled(const std::string& pass, bool enabled) {
        if (enabled)
            disabledPasses_.erase(pass);
        else
            disabledPasses_.insert(pass);
    }
    bool GetShaderPassEnabled(const std::string& pass) const { return !disabledPasses_.contains(pass); }

    /// Reads a ".mat" asset (JSON, docs/bundles.md); its shader is found by
    /// name among the live shaders. Broken text is logged naming `source`
    /// and gives null.
    static std::unique_ptr<Material> Parse(std::string_view text, std::string fallbackName, const std::string& source);
    /// Registers the ".mat" resource loader. Idempotent.
    static void RegisterResourceLoader();

private:
    glm::vec4 ShaderDefault(std::string_view property) const;

    Ref<Shader> shader_;
    std::string shaderName_;
    int renderQueue_ = -1;  // -1: the shader's
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, glm::vec4, std::less<>> colors_;
    std::map<std::string, glm::vec4, std::less<>> vectors_;
    std::map<std::string, glm::mat4, std::less<>> matrices_;
    std::map<std::string, Ref<Texture2D>, std::less<>> textures_;
    std::set<std::string> keywords_;
    std::map<std::string, std::string, std::less<>> tags_;
    std::set<std::string, std::less<>> disabledPasses_;
};

}  // namespace engine
