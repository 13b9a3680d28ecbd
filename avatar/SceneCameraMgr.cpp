/*
 * Connects a scene's cameras to the interface in one of two ways, chosen by renderType. In texture
 * mode the scene camera gets a SceneCamera that renders into renderImage and the player camera is
 * switched off; otherwise both are handed to LUtils to join the main camera. The background camera
 * goes to LUtils in either mode. OnDestroy tests renderType again to undo the same choice, so it
 * must not change between Awake and OnDestroy.
 */
#include "avatar/SceneCameraMgr.h"

#include "avatar/SceneCamera.h"
#include "engine/Camera.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/RawImage.h"
#include "engine/SerializedObject.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "ui/LUtils.h"

namespace game {
namespace {

constexpr int kTextureMode = 2;

void SetSize(const engine::RawImage* image, float value) {
    if (!image) return;
    if (engine::Material* material = image->material.Get()) material->SetFloat("_Size", value);
}

}  // namespace

void SceneCameraMgr::Register() {
    engine::ComponentRegistry::Register<SceneCameraMgr>("SceneCameraMgr");
}

void SceneCameraMgr::Deserialize(const engine::SerializedObject& fields) {
    // Guarded by Has so that an absent key keeps the reference already set.
    if (fields.Has("bgCamera")) bgCamera = fields.ReadComponent<engine::Camera>("bgCamera");
    if (fields.Has("sceneCamera")) sceneCamera = fields.ReadComponent<engine::Camera>("sceneCamera");
    if (fields.Has("playerCamera")) playerCamera = fields.ReadComponent<engine::Camera>("playerCamera");
    if (fields.Has("renderImage")) renderImage = fields.ReadComponent<engine::RawImage>("renderImage");
    if (fields.Has("bgImage")) bgImage = fields.ReadComponent<engine::RawImage>("bgImage");
    fields.Read("renderType", renderType);
}

void SceneCameraMgr::OnCloned(const engine::CloneMap& map) {
    bgCamera = map.Remap(bgCamera);
    sceneCamera = map.Remap(sceneCamera);
    playerCamera = map.Remap(playerCamera);
    renderImage = map.Remap(renderImage);
    bgImage = map.Remap(bgImage);
    sceneCameraScript = map.Remap(sceneCameraScript);
}

void SceneCameraMgr::Awake() {
    // A later instance replaces an earlier one as the result of Instance().
    instance_ = this;
    if (engine::RawImage* image = renderImage.Get()) image->SetEnabled(renderType == kTextureMode);
    if (renderType == kTextureMode) {
        if (engine::Camera* camera = sceneCamera.Get()) {
            using CameraData = engine::UniversalAdditionalCameraData;
            auto* data = camera->GetComponent<CameraData>();
            // The camera data is added when absent, since the render type is set on it. Base makes
            // the camera draw on its own into its target instead of being stacked as an overlay.
            if (!data) data = camera->gameObject()->AddComponent<CameraData>();
            data->renderType = CameraData::CameraRenderType::Base;
            SceneCamera* script = camera->gameObject()->AddComponent<SceneCamera>();
            sceneCameraScript = script;
            // The component added here has no image of its own, so its Start would show nothing.
            // This call counts on AddComponent having run SceneCamera's Awake, which sets the
            // camera and its texture.
            script->SetTexture(renderImage.Get());
        } else {
            engine::Debug::LogError("SceneCameraMgr: no scene camera set, nothing renders into the texture");
        }
        if (engine::Camera* player = playerCamera.Get()) player->SetEnabled(false);
    } else {
        LUtils::MainCameraSysnc(sceneCamera.Get(), false);
        LUtils::MainCameraSysnc(playerCamera.Get(), false);
    }
    LUtils::MainCameraSysnc(bgCamera.Get(), true);
}

void SceneCameraMgr::OnDestroy() {
    // Whatever joined the stack at creation leaves it again.
    if (renderType != kTextureMode) {
        renderImage.Reset();
        LUtils::RemoveCamera(sceneCamera.Get());
        LUtils::RemoveCamera(playerCamera.Get());
    }
    LUtils::RemoveCamera(bgCamera.Get());
}

void SceneCameraMgr::SetCameraPostProcessing(bool bActive, float focusDistance, bool useGaussian) const {
    // The two modes blur by different means. In texture mode focusDistance and useGaussian have no
    // effect, and images without a material are skipped.
    if (renderType != kTextureMode) {
        LUtils::SetGlobalDepthOfField(bActive, focusDistance, useGaussian);
        return;
    }
    const float size = bActive ? 13.0f : 0.0f;
    SetSize(renderImage.Get(), size);
    SetSize(bgImage.Get(), size);
}

}  // namespace game
