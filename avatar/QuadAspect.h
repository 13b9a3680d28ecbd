#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace game {

/// Places its quad in front of a camera, facing it, and sizes it to overfill
/// the camera's view by 10 %. Scene type name "QuadAspect".
class QuadAspect : public engine::MonoBehaviour {
public:
    QuadAspect() = default;
    QuadAspect(const QuadAspect&) = default;

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Camera> camera;
    /// The quad's own copy of its material.
    engine::Ref<engine::Material> material;
    float farPlane = 0.0f;
    float pos = 0.0f;
    float height = 0.0f;
    float textureAspect = 2.0f;

    /// Fits the quad to the camera's view; nothing without a camera.
    void SetSize();

    void Start() override;
};

}  // namespace game
