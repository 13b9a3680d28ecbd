#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Material;
class Renderer;
class Shader;
}  // namespace engine

namespace game {

/// Drives one alpha value of its renderer's material from `alpha` each
/// frame. Scene type name "DitherTransparency".
class DitherTransparency : public engine::MonoBehaviour {
public:
    DitherTransparency() = default;
    DitherTransparency(const DitherTransparency& other);

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;

    float alpha = 1.0f;

    void Awake() override;
    void Update() override;

private:
    float _alpha = -1.0f;
    engine::Ref<engine::Renderer> renderer_;
    int colorId_ = 0;
    int floatId_ = 0;
};

/// Drives the dissolve offset of its renderer's material from `offset`.
/// Scene type name "SetDissolveOffset".
class SetDissolveOffset : public engine::MonoBehaviour {
public:
    SetDissolveOffset() = default;
    SetDissolveOffset(const SetDissolveOffset& other);

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;

    float offset = 1.0f;
    glm::vec3 dissolveDirect{0.0f};

    /// Writes `offset` now (an entry for animation events).
    void OnApply();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    float _curOffset = 0.0f;
    engine::Ref<engine::Material> material_;
    int offsetId_ = 0;
    int directId_ = 0;
    int onId_ = 0;
};

/// Sets the render queue of its subtree's materials once.
/// Scene type name "ShaderRenderQueue".
class ShaderRenderQueue : public engine::MonoBehaviour {
public:
    ShaderRenderQueue() = default;
    ShaderRenderQueue(const ShaderRenderQueue& other) = default;

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;

    int RenderQueue = 2000;

    void Awake() override;
};

/// Holds shader references set in the editor. Scene type name "ShaderCtrl".
class ShaderCtrl : public engine::MonoBehaviour {
public:
    ShaderCtrl() = default;
    ShaderCtrl(const ShaderCtrl& other) = default;

    static void Register();

    std::vector<engine::Ref<engine::Shader>> ShaderRef;
};

}  // namespace game
