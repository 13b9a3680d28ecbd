#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Rect.h"

namespace engine {

class RenderTexture;

/// What a camera clears its target to before drawing (the engine's numbers).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// A camera's settings, copied with it.
struct CameraSettings {
    float depth = 0.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int cullingMask = -1;
    /// Normalised viewport rectangle.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// When set, the camera renders into a texture of that size.
    int targetWidth = 0;
    int targetHeight = 0;
    /// The texture it renders into (null: the screen); its size wins over targetWidth/targetHeight.
    Ref<RenderTexture> targetTexture;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
};

/// A camera: projection, depth and viewport, and the point conversions the
/// game uses. Headless: nothing is drawn. Every camera alive is on a list of
/// its own, so finding cameras never walks the world's objects.
class Camera : public Behaviour, public CameraSettings {
public:
    Camera();
    Camera(const Camera& other);
    Camera& operator=(const Camera&) = delete;
    ~Camera() override;

    /// The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    /// Enabled cameras of active objects, by ascending depth.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    /// The viewport in pixels of the target.
    Rect pixelRect() const;
    /// Sets the viewport in pixels of the target (stored normalised in `rect`).
    void SetPixelRect(const Rect& pixels);

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

    glm::mat4 projectionMatrix() const;
    glm::mat4 worldToCameraMatrix() const;

    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
