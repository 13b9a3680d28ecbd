/*
 * Blurs a rendered picture by shrinking it, running two shader passes over it twice and copying
 * the result to the destination. Enabling the component works out the shrink factor and checks the
 * shader; the render pass then makes the material when it first needs it, and disabling drops it
 * again. A coroutine can change the blur size between frames, and the pass reads whatever value it
 * finds.
 */
#include "avatar/ImageEffect_GaussianBlur.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/RenderTexture.h"
#include "engine/SerializedObject.h"
#include "engine/Shader.h"
#include "engine/Time.h"

namespace game {

// The running animation is not carried over either, so a copy made halfway keeps the blur size of
// that moment.
ImageEffect_GaussianBlur::ImageEffect_GaussianBlur(const ImageEffect_GaussianBlur& other)
    : engine::MonoBehaviour(other),
      gaussianBlurShader(other.gaussianBlurShader),
      BlurSize(other.BlurSize),
      rate(other.rate) {}

// Defined here because the header only forward-declares Material, and unique_ptr needs the full
// type to delete it.
ImageEffect_GaussianBlur::~ImageEffect_GaussianBlur() = default;

void ImageEffect_GaussianBlur::Register() {
    engine::ComponentRegistry::Register<ImageEffect_GaussianBlur>("ImageEffect_GaussianBlur");
}

void ImageEffect_GaussianBlur::Deserialize(const engine::SerializedObject& fields) {
    std::string shaderName;
    if (fields.Read("gaussianBlurShader", shaderName)) {
        gaussianBlurShader = engine::Shader::Find(shaderName);
        if (!gaussianBlurShader) engine::Debug::LogError("ImageEffect_GaussianBlur: no shader " + shaderName);
    }
    fields.Read("BlurSize", BlurSize);
}

// Once made, the material keeps its shader even if gaussianBlurShader changes; OnDisable resets
// it, and the next call builds a new one.
engine::Material* ImageEffect_GaussianBlur::BlurBoxMaterial() {
    if (!material_ && gaussianBlurShader) {
        material_ = std::make_unique<engine::Material>(gaussianBlurShader.Get());
        material_->name = "BlurBoxMaterial";
    }
    return material_.get();
}

void ImageEffect_GaussianBlur::OnEnable() {
    // Overwrites any rate set or copied earlier, and is not refreshed when the screen size changes
    // while enabled.
    rate = static_cast<float>(engine::Screen::height) / 512.0f;
    const engine::Shader* shader = gaussianBlurShader.Get();
    if (!shader || !shader->isSupported) SetEnabled(false);
}

void ImageEffect_GaussianBlur::OnDisable() {
    material_.reset();
}

void ImageEffect_GaussianBlur::ScriptableRenderPass(engine::RenderTexture* sourceTexture,
                                                    engine::RenderTexture* destTexture) {
    using engine::RenderTexture;
    engine::Debug::Log("OnRenderImage");
    if (!sourceTexture) {
        engine::Debug::LogError("ImageEffect_GaussianBlur: no source texture");
        return;
    }
    engine::Material* material = gaussianBlurShader ? BlurBoxMaterial() : nullptr;
    if (BlurSize == 0.0f || !material) {
        engine::Graphics::Blit(sourceTexture, destTexture);
        return;
    }
    // A screen without height gives no divisor; blur at full size then.
    const float divisor = rate > 0.0f ? rate : 1.0f;
    // On a 1080-high screen rate is 1080 / 512 = 2.109, so a 1920x1080 source is blurred at
    // 910x512.
    const int w = static_cast<int>(static_cast<float>(sourceTexture->width()) / divisor);
    const int h = static_cast<int>(static_cast<float>(sourceTexture->height()) / divisor);
    const auto format = sourceTexture->renderFormat;
    RenderTexture* a = RenderTexture::GetTemporary(w, h, 0, format);
    a->filterMode = engine::FilterMode::Bilinear;
    engine::Graphics::Blit(sourceTexture, a);
    // Each round goes from a to b with pass 0 and back with pass 1. Releasing each texture as soon
    // as it has been read keeps at most two temporaries held at once.
    for (int i = 0; i < 2; ++i) {
        material->SetFloat("_blurSize", BlurSize);
        RenderTexture* b = RenderTexture::GetTemporary(w, h, 0, format);
        engine::Graphics::Blit(a, b, material, 0);
        RenderTexture::ReleaseTemporary(a);
        a = RenderTexture::GetTemporary(w, h, 0, format);
        engine::Graphics::Blit(b, a, material, 1);
        RenderTexture::ReleaseTemporary(b);
    }
    engine::Graphics::Blit(a, destTexture);
    RenderTexture::ReleaseTemporary(a);
}

// Two running animations would both write BlurSize each frame, so the earlier one is stopped
// first.
void ImageEffect_GaussianBlur::AnimSetBlurSize(float from, float target, float time) {
    if (animation_) StopCoroutine(animation_);
    animation_ = StartCoroutine(BlurSizeAnimation(from, target, time));
}

engine::Routine ImageEffect_GaussianBlur::BlurSizeAnimation(float from, float target, float time) {
    float t = 0.0f;
    // With from 0, target 1 and time 0.5, the value at t = 0.1 is 0.2. A time of 0 or less skips
    // the loop, and so the division.
    while (t < time) {
        BlurSize = from + (target - from) * t / time;
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
    }
    // The last step rarely lands exactly on time, so the target is written outright.
    BlurSize = target;
}

}  // namespace game
