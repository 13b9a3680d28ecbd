/*
 * Finds the cameras in use and converts points between world, viewport and screen space.
 * Constructors and the destructor keep a shared list of live cameras, which the static lookups
 * filter by the owner's state. The target's size and the normalised rect give the pixel size,
 * which gives the aspect ratio and so the projection. World conversions combine that projection
 * with the view matrix, while screen conversions go through viewport space. Matrices are computed
 * afresh on each call, so a changed setting or a moved camera takes effect at once.
 */
#include "engine/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/RenderTexture.h"
#include "engine/SerializedObject.h"

namespace engine {

namespace {

// Every camera alive, in creation order. Never freed: cameras of static
// worlds may go after other statics at exit.
std::vector<Camera*>& LiveCameras() {
    static auto* live = new std::vector<Camera*>;
    return *live;
}

// What finding objects of a type would list: enabled, on an active object
// that is neither a template nor being destroyed.
bool Listed(const Camera* c) {
    const GameObject* object = c->gameObject();
    return object && !object->IsTemplate() && !object->IsDestroying() && object->activeInHierarchy() && c->enabled();
}

}  // namespace

Camera::Camera() {
    LiveCameras().push_back(this);
}

// A copy has to register itself too, since the lookups see only what is on the list.
Camera::Camera(const Camera& other) : Behaviour(other), CameraSettings(other) {
    LiveCameras().push_back(this);
}

Camera::~Camera() {
    std::vector<Camera*>& live = LiveCameras();
    // Removing this way keeps the others in creation order, which main() and the sort in
    // allCameras() build on.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Camera* Camera::main() {
    // Among several tagged cameras the earliest created wins; depth plays no part.
    for (Camera* c : LiveCameras())
        if (Listed(c) && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : LiveCameras())
        if (Listed(c)) out.push_back(c);
    // The stable sort leaves cameras of equal depth in creation order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

namespace {

// The texture's width comes first, then an explicit width above zero, then the screen's; 0
// therefore means "not set".
int TargetWidth(const CameraSettings& c) {
    if (const RenderTexture* t = c.targetTexture.Get()) return t->width();
    return c.targetWidth > 0 ? c.targetWidth : Screen::width;
}

int TargetHeight(const CameraSettings& c) {
    if (const RenderTexture* t = c.targetTexture.Get()) return t->height();
    return c.targetHeight > 0 ? c.targetHeight : Screen::height;
}

}  // namespace

int Camera::pixelWidth() const {
    // The cast drops the fraction: half of an 801 pixel target gives 400. The minimum of 1 keeps
    // aspect() from dividing by zero when the rect or the target is empty.
    return std::max(1, static_cast<int>(static_cast<float>(TargetWidth(*this)) * rect.width));
}

int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(static_cast<float>(TargetHeight(*this)) * rect.height));
}

// Unlike pixelWidth() and pixelHeight(), this keeps fractions and has no minimum: half of 801
// stays 400.5.
Rect Camera::pixelRect() const {
    const auto w = static_cast<float>(TargetWidth(*this));
    const auto h = static_cast<float>(TargetHeight(*this));
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

void Camera::SetPixelRect(const Rect& pixels) {
    // A target size of at least 1 avoids dividing by zero. On a 1920 wide target, x 480 and width
    // 960 are stored as 0.25 and 0.5.
    const auto w = static_cast<float>(std::max(1, TargetWidth(*this)));
    const auto h = static_cast<float>(std::max(1, TargetHeight(*this)));
    rect = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // The orthographic size is half the visible height: size 5 at aspect 2 shows 20 by 10
        // units.
        const float h = orthographicSize;
        const float w = h * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Cameras look along +z; the projection expects -z, so flip it.
    glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    // Built from position and rotation only, so the camera object's own scale does not stretch the
    // view.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform()->position()) * glm::mat4_cast(transform()->rotation());
    return flip * glm::inverse(pose);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // In perspective, w is 0 for a point in the camera's own plane; dividing by 1 instead keeps
    // the result finite.
    const float w = clip.w != 0.0f ? clip.w : 1.0f;
    // Maps -1..1 to 0..1, so the centre of the view lands on 0.5. The view looks along -z, so the
    // negated z is the distance in front of the camera, negative behind it.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // As in WorldToViewportPoint, z is a distance along the camera's forward axis, not a depth
    // buffer value.
    const float distance = viewport.z;
    const glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    const float ndcX = viewport.x * 2.0f - 1.0f;
    const float ndcY = viewport.y * 2.0f - 1.0f;
    if (orthographic) {
        // Any depth would do here, because the step below corrects it: a point found 500 units
        // ahead moves by -490 when 10 is asked for.
        glm::vec4 p = inv * glm::vec4(ndcX, ndcY, 0.0f, 1.0f);
        p /= p.w;
        // Move to the requested distance along the view direction.
        const glm::vec3 forward = transform()->forward();
        const glm::vec3 camPos = transform()->position();
        const float along = glm::dot(glm::vec3(p) - camPos, forward);
        return glm::vec3(p) + forward * (distance - along);
    }
    // Two depths at the same viewport position give the direction of the ray through it.
    glm::vec4 nearP = inv * glm::vec4(ndcX, ndcY, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndcX, ndcY, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    const glm::vec3 camPos = transform()->position();
    const glm::vec3 dir = glm::normalize(glm::vec3(farP) - glm::vec3(nearP));
    const float cosine = glm::dot(dir, transform()->forward());
    // The distance is measured along forward, so a slanted ray has to run further: at a cosine of
    // 0.5, a distance of 10 needs 20 units along the ray.
    return camPos + dir * (cosine != 0.0f ? distance / cosine : distance);
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    // The rect's corner and the pixel size are the same as in ViewportToScreenPoint, so the two
    // undo each other, up to rounding; z passes through unchanged.
    const float x0 = rect.x * static_cast<float>(TargetWidth(*this));
    const float y0 = rect.y * static_cast<float>(TargetHeight(*this));
    return {(screen.x - x0) / static_cast<float>(pixelWidth()), (screen.y - y0) / static_cast<float>(pixelHeight()),
            screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const float x0 = rect.x * static_cast<float>(TargetWidth(*this));
    const float y0 = rect.y * static_cast<float>(TargetHeight(*this));
    return {x0 + viewport.x * static_cast<float>(pixelWidth()), y0 + viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

void Camera::Deserialize(const SerializedObject& fields) {
    fields.Read("depth", depth);
    fields.Read("orthographic", orthographic);
    fields.Read("orthographicSize", orthographicSize);
    fields.Read("fieldOfView", fieldOfView);
    fields.Read("nearClipPlane", nearClipPlane);
    fields.Read("farClipPlane", farClipPlane);
    fields.Read("cullingMask", cullingMask);
    // Goes through a vector in the order x, y, width, height, and rect is replaced only when the
    // read reports success.
    glm::vec4 r(rect.x, rect.y, rect.width, rect.height);
    if (fields.Read("rect", r)) rect = Rect{r.x, r.y, r.z, r.w};
    fields.Read("backgroundColor", backgroundColor);
}

}  // namespace engine
