/*
 * Finds cameras by tag, maintains the main camera's stack and edits camera and volume settings.
 * Stack changes go through the main camera, and without one they leave the stack work undone.
 * Adding with `sort` and changing a depth both end in SortCameraByDepth, so list order follows
 * depth after them. Depth of field and bloom share one cached volume profile, while the position
 * conversion keeps its own cached UI camera; both caches look their object up again once it is
 * gone.
 */
#include "ui/LUtils.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "engine/CameraStack.h"
#include "engine/LayerMask.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "engine/Volume.h"

namespace game {
namespace {

using CameraData = engine::UniversalAdditionalCameraData;

// The camera-stack members need the main camera's stack; null without a main camera.
engine::CameraStack* MainStack() {
    engine::Camera* main = engine::Camera::main();
    return main ? engine::CameraStack::Of(main) : nullptr;
}

// The global volume's profile, looked up again whenever the cached one is gone.
std::shared_ptr<engine::VolumeProfile> GlobalProfile() {
    // Weak, so the cache does not keep a profile alive after its owners drop it. While some owner
    // remains, the same profile is answered without a new tag search.
    static std::weak_ptr<engine::VolumeProfile> cached;
    if (auto profile = cached.lock()) return profile;
    engine::GameObject* go = engine::GameObject::FindWithTag("GlobalVolume");
    const auto* volume = go ? go->GetComponent<engine::Volume>() : nullptr;
    if (!volume || !volume->profile) return nullptr;
    cached = volume->profile;
    return volume->profile;
}

engine::Camera* CameraOfTag(const char* tag) {
    engine::GameObject* go = engine::GameObject::FindWithTag(tag);
    return go ? go->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

engine::Camera* LUtils::FindCameraByTag(const std::string& tag, std::string* error) {
    engine::GameObject* go = engine::GameObject::FindWithTag(tag);
    engine::Camera* camera = go ? go->GetComponent<engine::Camera>() : nullptr;
    // The text tells the two causes apart: no tagged object, or a tagged object without a camera.
    // `error` is left untouched on success.
    if (!camera && error) {
        *error =
            "FindCameraByTag fail, error:" + std::string(go ? "no camera on the object tagged " : "no object tagged ") +
            tag;
    }
    return camera;
}

engine::GameObject* LUtils::FindObjectByTag(const std::string& tag) {
    return engine::GameObject::FindWithTag(tag);
}

void LUtils::MainCameraSysnc(engine::Camera* camera, bool sort) {
    if (!camera) return;
    auto* data = camera->GetComponent<CameraData>();
    if (!data) data = camera->gameObject()->AddComponent<CameraData>();
    // Set before the stack is looked up, so the camera becomes an overlay even when there is no
    // main camera to stack it on.
    data->renderType = CameraData::CameraRenderType::Overlay;
    engine::CameraStack* stack = MainStack();
    if (!stack) return;
    stack->cameras.emplace_back(camera);
    if (sort) SortCameraByDepth();
}

void LUtils::RemoveCamera(engine::Camera* camera) {
    engine::CameraStack* stack = MainStack();
    if (!camera || !stack) return;
    // Finds the first matching entry only. A camera added twice stays in the stack once after this
    // call.
    const auto it = std::find(stack->cameras.begin(), stack->cameras.end(), engine::Ref<engine::Camera>(camera));
    if (it != stack->cameras.end()) stack->cameras.erase(it);
}

void LUtils::SortCameraByDepth() {
    engine::Camera* main = engine::Camera::main();
    // Looks the component up directly, so a main camera without a stack is simply left alone.
    auto* stack = main ? main->GetComponent<engine::CameraStack>() : nullptr;
    if (!stack) return;
    std::stable_sort(stack->cameras.begin(), stack->cameras.end(),
                     [](const engine::Ref<engine::Camera>& a, const engine::Ref<engine::Camera>& b) {
                         // Handles destroyed entries before any depth is read, since they cannot
                         // be dereferenced. Two destroyed entries compare equal, which keeps the
                         // order strict as stable_sort requires. Depths 2, destroyed, 1 end up as
                         // 1, 2, destroyed.
                         if (!a || !b) return static_cast<bool>(a) && !b;
                         return a->depth < b->depth;
                     });
}

void LUtils::SetCameraDepth(engine::Camera* camera, int depth) {
    if (!camera) return;
    camera->depth = static_cast<float>(depth);
    // The stack does not follow depth changes by itself, so it is sorted again here, whether or
    // not this camera is in it.
    SortCameraByDepth();
}

void LUtils::SetCameraPostProcessing(engine::GameObject* go, bool on) {
    // The camera is required first, so camera data is never added to an object that has no camera.
    // The getter below adds nothing and answers false when the data is missing.
    const auto* camera = go ? go->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return;
    auto* data = go->GetComponent<CameraData>();
    if (!data) data = go->AddComponent<CameraData>();
    data->renderPostProcessing = on;
}

bool LUtils::GetCameraPostProcessing(const engine::GameObject* go) {
    if (!go || !go->GetComponent<engine::Camera>()) return false;
    const auto* data = go->GetComponent<CameraData>();
    return data && data->renderPostProcessing;
}

void LUtils::SetCameraVolume(engine::GameObject* go, bool on) {
    if (auto* volume = go ? go->GetComponent<engine::Volume>() : nullptr) volume->SetEnabled(on);
}

void LUtils::SetGlobalDepthOfField(bool on, float focusDistance, bool useGaussian) {
    // Holding the shared pointer keeps the profile alive during the edit. The focus distance and
    // mode are written even when `on` is false, so they are in place for the next time the effect
    // is active.
    const std::shared_ptr<engine::VolumeProfile> profile = GlobalProfile();
    if (!profile || !profile->depthOfField) return;
    engine::DepthOfField& dof = *profile->depthOfField;
    dof.active = on;
    dof.focusDistance = focusDistance;
    const auto mode = useGaussian ? engine::DepthOfField::Mode::Gaussian : engine::DepthOfField::Mode::Bokeh;
    if (dof.mode != mode) dof.mode = mode;
}

void LUtils::SetGlobalBloom(bool on) {
    const std::shared_ptr<engine::VolumeProfile> profile = GlobalProfile();
    if (profile && profile->bloom) profile->bloom->active = on;
}

void LUtils::SetCameraCullingMask(engine::GameObject* go, const std::string& maskText) {
    auto* camera = go ? go->GetComponent<engine::Camera>() : nullptr;
    if (!camera || maskText.empty()) return;
    // The mask is built from nothing and replaces the old one. Names for layers 0 and 5 give 1 |
    // 32 = 33; names without a valid layer add no bit, and if none is valid the mask becomes 0. An
    // empty text has already returned, leaving the mask as it was.
    int mask = 0;
    std::stringstream in(maskText);
    for (std::string name; std::getline(in, name, ',');) {
        const int layer = engine::LayerMask::NameToLayer(name);
        // The shift is unsigned because layer 31 would reach the sign bit of an int.
        if (layer >= 0 && layer < 32) mask |= static_cast<int>(1u << layer);
    }
    camera->cullingMask = mask;
}

glm::vec3 LUtils::GetUIPosition(const engine::Camera* camera, const glm::vec3& world) {
    static engine::Ref<engine::Camera> uiCamera;
    // Searched by tag only while the reference is empty or its camera has been destroyed; the
    // scene camera is not cached.
    if (!uiCamera) uiCamera = CameraOfTag("UICamera");
    const engine::Camera* scene = camera ? camera : CameraOfTag("SceneCamera");
    // Each missing camera skips its own conversion: without a scene camera `world` is taken as the
    // screen point, and without a UI camera the screen point itself is returned.
    const glm::vec3 screen = scene ? scene->WorldToScreenPoint(world) : world;
    const engine::Camera* ui = uiCamera.Get();
    return ui ? ui->ScreenToWorldPoint(screen) : screen;
}

}  // namespace game
