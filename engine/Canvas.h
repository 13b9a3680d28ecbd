#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Camera.h"
#include "engine/Component.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

/// Vertex channels a canvas can pass to its shaders beyond position, colour and uv0.
enum ShaderChannel : int {
    TexCoord1 = 1 << 0,
    TexCoord2 = 1 << 1,
    TexCoord3 = 1 << 2,
    Normal = 1 << 3,
    Tangent = 1 << 4,
};

/// The root (or a nested override) of interface drawing order.
class Canvas : public Behaviour {
public:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;

    /// Every enabled canvas on an active object (not a template, not being
    /// destroyed), in the order they woke.
    static std::vector<Canvas*> allCanvases();

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    bool overrideSorting = false;
    int sortingOrder = 0;
    /// Extra vertex channels its graphics' meshes carry (`ShaderChannel` bits).
    int additionalShaderChannels = 0;
    std::string sortingLayerName = "Default";
    /// Canvas units per screen pixel's worth of scaling (the canvas scaler's factor).
    float scaleFactor = 1.0f;

    /// True when no canvas above it in the hierarchy.
    bool isRootCanvas() const;
    /// The outermost canvas above (or this one).
    Canvas* rootCanvas() const;

    void Deserialize(const SerializedObject& fields) override;
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
};

/// How a canvas scales with the screen.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    glm::vec2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;

    void Deserialize(const SerializedObject& fields) override;
};

/// Turns pointer positions into interface hits (headless: state only).
class GraphicRaycaster : public Behaviour {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster&) = default;

    bool ignoreReversedGraphics = true;
};

}  // namespace engine
