#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

namespace game {

class SceneCamera;

/// Sets up the cameras of a 3D scene behind the interface: stacked as
/// overlays on the main camera (renderType 1), or the scene camera drawing
/// into a texture shown by renderImage (renderType 2). Scene type name
/// "SceneCameraMgr".
class SceneCameraMgr : public engine::MonoBehaviour {
public:
    SceneCameraMgr() = default;
    SceneCameraMgr(const SceneCameraMgr&) = default;

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    /// The last one created (null once it is gone).
    static SceneCameraMgr* Instance() { return instance_.Get(); }

    engine::Ref<engine::Camera> bgCamera;
    engine::Ref<engine::Camera> sceneCamera;
    engine::Ref<engine::Camera> playerCamera;
    int renderType = 2;
    engine::Ref<engine::RawImage> renderImage;
    engine::Ref<engine::RawImage> bgImage;
    engine::Ref<SceneCamera> sceneCameraScript;

    void ShowPlayer(bool) {}
    void ShowPet(bool) {}
    void ShowScene(bool) {}
    /// Outside texture mode the global depth of field; in texture mode the
    /// images' "_Size" (13 on, 0 off).
    void SetCameraPostProcessing(bool bActive, float focusDistance, bool useGaussian) const;

    void Awake() override;
    void OnDestroy() override;

private:
    inline static engine::Ref<SceneCameraMgr> instance_;
};

}  // namespace game
