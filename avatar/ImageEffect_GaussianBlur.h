#pragma once

#include <memory>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Material;
class RenderTexture;
class Shader;
}  // namespace engine

namespace game {

/// A two-pass blur of a downscaled copy of the source, twice over, with an
/// animated blur size. Scene type name "ImageEffect_GaussianBlur".
class ImageEffect_GaussianBlur : public engine::MonoBehaviour {
public:
    ImageEffect_GaussianBlur() = default;
    /// A copy keeps the settings; the material is made again on first use.
    ImageEffect_GaussianBlur(const ImageEffect_GaussianBlur& other);
    ~ImageEffect_GaussianBlur() override;

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;

    engine::Ref<engine::Shader> gaussianBlurShader;
    float BlurSize = 0.5f;
    float rate = 2.0f;

    /// The blur material, made from the shader on first use and owned here;
    /// null without a shader.
    engine::Material* BlurBoxMaterial();
    /// Blurs `sourceTexture` into `destTexture` (plain copy when BlurSize is 0
    /// or the shader is missing).
    void ScriptableRenderPass(engine::RenderTexture* sourceTexture, engine::RenderTexture* destTexture);
    /// Animates BlurSize from `from` to `target` over `time` seconds, ending a running animation.
    void AnimSetBlurSize(float from, float target, float time);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine BlurSizeAnimation(float from, float target, float time);

    std::unique_ptr<engine::Material> material_;
    engine::Coroutine animation_;
};

}  // namespace game
