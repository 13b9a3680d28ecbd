#include "avatar/QuadAspect.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Camera.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace game {

void QuadAspect::Register() {
    engine::ComponentRegistry::Register<QuadAspect>("QuadAspect");
}

void QuadAspect::Deserialize(const engine::SerializedObject& fields) {
    if (fields.Has("camera")) camera = fields.ReadComponent<engine::Camera>("camera");
}

void QuadAspect::OnCloned(const engine::CloneMap& map) {
    camera = map.Remap(camera);
}

void QuadAspect::Start() {
    if (auto* renderer = GetComponent<engine::Renderer>()) material = renderer->material();
    SetSize();
}

void QuadAspect::SetSize() {
    const engine::Camera* cam = camera.Get();
    if (!cam) return;
    farPlane = cam->farClipPlane;
    pos = cam->nearClipPlane + 10.0f;
    const engine::Transform* eye = cam->transform();
    const glm::vec3 eyePos = eye->position();
    engine::Transform* quad = transform();
    quad->SetPosition(eyePos + eye->forward() * pos);
    // Looking at the camera and then turned round: the quad faces away from
    // it, along the camera's line of sight, so its front shows to the camera.
    const glm::vec3 away = quad->position() - eyePos;
    if (glm::dot(away, away) > 0.0f) {
        const glm::vec3 dir = glm::normalize(away);
        // World up, as a look-at takes it; the camera's own up where the view is vertical.
        const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
        const bool vertical = glm::length(glm::cross(dir, worldUp)) < 1e-6f;
        quad->SetRotation(glm::quatLookAtLH(dir, vertical ? eye->up() : worldUp));
    }
    height = std::tan(glm::radians(cam->fieldOfView) * 0.5f) * pos * 2.0f;
    quad->SetLocalScale(glm::vec3(height * cam->aspect(), height, 1.0f) * 1.1f);
}

}  // namespace game
