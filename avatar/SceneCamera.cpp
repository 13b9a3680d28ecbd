/*
 * Gives a camera a pooled render texture scaled from the screen size and shows it in a raw image.
 * Awake picks the scale, takes the texture and attaches it; Start or an outside call to SetTexture
 * then passes the camera's target to an image. OnDestroy returns the texture to the pool, so an
 * image must not count on it after that.
 */
#include "avatar/SceneCamera.h"

#include "core/config/SystemInfoMgr.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RawImage.h"
#include "engine/RenderTexture.h"
#include "engine/SerializedObject.h"

namespace game {

void SceneCamera::Register() {
    engine::ComponentRegistry::Register<SceneCamera>("SceneCamera");
}

void SceneCamera::Deserialize(const engine::SerializedObject& fields) {
    if (engine::GameObject* go = fields.ReadObject("image")) image = go->GetComponent<engine::RawImage>();
    fields.Read("renderScale", renderScale);
    fields.Read("depthBuffer", depthBuffer);
}

void SceneCamera::OnCloned(const engine::CloneMap& map) {
    image = map.Remap(image);
}

void SceneCamera::Awake() {
    using Tier = SystemInfoMgr::MOBILE_TYPE;
    engine::Camera* camera = GetComponent<engine::Camera>();
    sceneCamera = camera;
    const Tier tier = SystemInfoMgr::Instance().GetMobileType();
    // Low and mid tiers override the template's renderScale; other tiers keep it. On a 1920 by
    // 1080 screen the low tier gives 998 by 561, as the cast drops the fraction.
    if (tier == Tier::low)
        renderScale = 0.52f;
    else if (tier == Tier::mid)
        renderScale = 0.62f;
    texture_width = static_cast<int>(renderScale * static_cast<float>(engine::Screen::width));
    texture_height = static_cast<int>(renderScale * static_cast<float>(engine::Screen::height));
    if (!camera) {
        engine::Debug::LogError("SceneCamera: no camera on " + gameObject()->name + ", no texture made");
        return;
    }
    // A camera that already has a target keeps it, and taken_ stays null.
    if (camera->targetTexture) return;
    engine::RenderTexture* texture = engine::RenderTexture::GetTemporary(texture_width, texture_height, depthBuffer,
                                                                         engine::RenderTextureFormat::Default,
                                                                         engine::RenderTextureReadWrite::Default, 2);
    texture->filterMode = engine::FilterMode::Bilinear;
    taken_ = texture;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->targetTexture = texture;
    // Makes the camera fill the whole texture, whose size differs from the screen's when the scale
    // is not 1.
    camera->SetPixelRect({0.0f, 0.0f, static_cast<float>(texture_width), static_cast<float>(texture_height)});
}

void SceneCamera::Start() {
    // Runs after Awake, when the target exists. With no image set, the owner has to call
    // SetTexture itself.
    if (engine::RawImage* target = image.Get()) SetTexture(target);
}

void SceneCamera::SetTexture(engine::RawImage* tex) const {
    const engine::Camera* camera = sceneCamera.Get();
    // Before Awake has stored the camera this does nothing, and the image keeps its earlier
    // texture.
    if (!tex || !camera) return;
    tex->texture = camera->targetTexture.Get();
}

void SceneCamera::OnDestroy() {
    if (engine::Camera* camera = sceneCamera.Get(); camera && camera->targetTexture) {
        engine::RenderTexture::ReleaseTemporary(camera->targetTexture.Get());
        // The pool may lend its texture again: the camera must not keep drawing into it.
        if (camera->targetTexture == taken_) camera->targetTexture.Reset();
    }
    taken_.Reset();
    sceneCamera.Reset();
}

}  // namespace game
