#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Graphic.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/UIVertex.h"

namespace engine {
class Sprite;
class Texture2D;
class Transform;
}  // namespace engine

namespace game {

/// Draws the particles of the particle system on its object as interface
/// quads, so they are masked and ordered like interface elements; the
/// system's own drawing is hidden. Scene type name "UIParticleSystem".
class UIParticleSystem : public engine::Graphic {
public:
    UIParticleSystem() = default;
    UIParticleSystem(const UIParticleSystem&) = default;

    static void Register();

    engine::Ref<engine::Texture2D> particleTexture;
    engine::Ref<engine::Sprite> particleSprite;

    /// particleTexture when set, else the sprite's texture (null without either).
    engine::Texture2D* mainTexture() const;

    void Awake() override;
    void Update() override;

protected:
    void OnPopulateMesh(engine::UIMesh& mesh) override;

private:
    engine::Ref<engine::Transform> _transform;
    engine::Ref<engine::ParticleSystem> _particleSystem;
    std::vector<engine::Particle> _particles;
    engine::UIVertex _quad[4];
    /// The UV rectangle as (xMin, yMin, xMax, yMax).
    glm::vec4 _uv{0.0f, 0.0f, 1.0f, 1.0f};
    int _textureSheetAnimationFrames = 0;
    glm::vec2 _textureSheedAnimationFrameSize{1.0f};
};

}  // namespace game
