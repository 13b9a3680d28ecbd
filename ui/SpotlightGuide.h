#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// What the spotlight guides share: a full-screen image whose material dims
/// the screen around a round hole ("_Center", "_Center2": hole centres in
/// canvas units; "_Silder": the radius; "_TransitionRange": the soft edge),
/// and an EventPermeate beside it that lets taps through to the targets.
class SpotlightGuide : public engine::MonoBehaviour {
public:
    SpotlightGuide() = default;
    SpotlightGuide(const SpotlightGuide&) = default;

    /// The smallest hole radius, in canvas units.
    static constexpr float kMinRadius = 142.0f;

    engine::Ref<engine::Material> material;
    /// The radius the hole shrinks to: half the target's diagonal.
    float diameter = 0.0f;
    /// The hole's present radius.
    float current = 0.0f;
    glm::vec3 corners[4]{};
    glm::vec3 corners2[4]{};
    engine::Ref<engine::Image> mImage;
    float yVelocity = 0.0f;

    /// Shows or hides the guide's image.
    void SetShowTarget(bool show);
    /// A world point's x and y taken as a screen position, in the canvas
    /// rectangle's local units (through a camera on the canvas's own object,
    /// else as an overlay whose world positions are screen pixels).
    static glm::vec2 WordToCanvasPos(const engine::Canvas* canvas, const glm::vec3& point);

protected:
    void Awake() override;

    /// Aims a hole of the material parameter `centerName` at `target`: sets
    /// the EventPermeate's target (`second`: target1), returns the half
    /// diagonal and raises `current` to the farthest canvas corner. False
    /// when the target, canvas or material is missing.
    bool Aim(const engine::Component* target, const engine::Canvas* canvas, const std::string& centerName, bool second,
             float& halfDiagonal);
};

}  // namespace game
