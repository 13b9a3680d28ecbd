#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class RawImage;
class RenderTexture;
}  // namespace engine

namespace game {

/// Makes its camera render into a screen-sized texture, smaller on weaker
/// devices, that a raw image shows. Scene type name "SceneCamera".
class SceneCamera : public engine::MonoBehaviour {
public:
    SceneCamera() = default;
    /// A copy keeps the settings; its own Awake takes its texture.
    SceneCamera(const SceneCamera& other)
        : engine::MonoBehaviour(other),
          image(other.image),
          renderScale(other.renderScale),
          texture_width(other.texture_width),
          texture_height(other.texture_height),
          depthBuffer(other.depthBuffer) {}

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::RawImage> image;
    float renderScale = 1.0f;
    int texture_width = 512;
    int texture_height = 512;
    int depthBuffer = 24;
    engine::Ref<engine::Camera> sceneCamera;

    /// Shows the camera's target texture in `tex`.
    void SetTexture(engine::RawImage* tex) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// The texture it took from the pool for the camera.
    engine::Ref<engine::RenderTexture> taken_;
};

}  // namespace game
