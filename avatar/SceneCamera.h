#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

namespace game {

/// Makes its camera render into a screen-sized texture, smaller on weaker
/// devices, that a raw image shows. Scene type name "SceneCamera".
class SceneCamera : public engine::MonoBehaviour {
public:
    SceneCamera() = default;
    SceneCamera(const SceneCamera&) = default;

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
};

}  // namespace game
