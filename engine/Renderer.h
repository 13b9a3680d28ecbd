#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace engine {

/// Something drawn with a sorting layer and order (headless: state only).
class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer&) = default;

    bool enabled = true;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Deserialize(const SerializedObject& fields) override;
};

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    Ref<Sprite> sprite;
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;

    void Deserialize(const SerializedObject& fields) override;
};

/// The renderer of a particle system: its sorting is what the game sets.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderer(const ParticleSystemRenderer&) = default;
};

/// A particle effect. Headless: play state and duration in simulated time.
class ParticleSystem : public Behaviour {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = default;

    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;

    void Play();
    void Stop();
    void Clear() {}
    bool isPlaying() const { return playing_; }

    void Deserialize(const SerializedObject& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

}  // namespace engine
