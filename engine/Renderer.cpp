#include "engine/Renderer.h"

#include "engine/SerializedObject.h"
#include "engine/Time.h"

namespace engine {

void Renderer::Deserialize(const SerializedObject& fields) {
    fields.Read("enabled", enabled);
    fields.Read("sortingLayerName", sortingLayerName);
    fields.Read("sortingOrder", sortingOrder);
}

void SpriteRenderer::Deserialize(const SerializedObject& fields) {
    Renderer::Deserialize(fields);
    fields.Read("color", color);
    fields.Read("flipX", flipX);
    fields.Read("flipY", flipY);
}

void ParticleSystem::Play() {
    playing_ = true;
    elapsed_ = 0.0f;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Deserialize(const SerializedObject& fields) {
    fields.Read("duration", duration);
    fields.Read("loop", loop);
    fields.Read("playOnAwake", playOnAwake);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    if (!playing_ || loop) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ >= duration) playing_ = false;
}

}  // namespace engine
