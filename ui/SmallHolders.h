#pragma once
// Template holders that carry a value for the scripts or the editor.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class SpriteRenderer;
class Texture2D;
}  // namespace engine

namespace game {

/// A texture that scripts read and write.
class BingTexture2D : public engine::Behaviour {
public:
    BingTexture2D() = default;
    BingTexture2D(const BingTexture2D&) = default;
    engine::Ref<engine::Texture2D> tex;
};

/// A scene position kept on effect templates; nothing reads it.
class BoneEffectCtrl : public engine::Behaviour {
public:
    BoneEffectCtrl() = default;
    BoneEffectCtrl(const BoneEffectCtrl&) = default;
    glm::vec3 Parent{0.0f};
};

/// Sizes kept for a sprite that follows a camera; its one operation does nothing.
class SpriteAdapter : public engine::Behaviour {
public:
    SpriteAdapter() = default;
    SpriteAdapter(const SpriteAdapter&) = default;
    engine::Ref<engine::Camera> Viewport;
    glm::vec2 defaultSize{1920.0f, 1080.0f};
    engine::Ref<engine::SpriteRenderer> m_Sprite;
    void MatchingAnimatorToCamera() {}

protected:
    void Start() override;
};

}  // namespace game
