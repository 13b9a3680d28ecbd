#include "engine/Renderer.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/LiveList.h"
#include "engine/SerializedObject.h"
#include "engine/World.h"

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

namespace {

LiveList<ParticleSystem>& Live() {
    static LiveList<ParticleSystem> list;
    return list;
}

}  // namespace

ParticleSystem::ParticleSystem() { Live().Add(this); }

// A copy takes the settings, not the playback.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other),
      duration(other.duration),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      startLifetime(other.startLifetime),
      emissionEnabled(other.emissionEnabled),
      randomSeed(other.randomSeed),
      useAutoRandomSeed(other.useAutoRandomSeed),
      stopAction(other.stopAction),
      textureSheetAnimation(other.textureSheetAnimation) {
    Live().Add(this);
}

ParticleSystem::~ParticleSystem() { Live().Remove(this); }

template <class F>
void ParticleSystem::ForSystems(bool withChildren, F&& fn) {
    if (!withChildren || !gameObject() || !gameObject()->activeInHierarchy()) {
        fn(*this);
        return;
    }
    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) systems.emplace_back(ps);
    for (const Ref<ParticleSystem>& ps : systems)
        if (ParticleSystem* p = ps.Get()) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) {
        if (ps.playing_) return;
        ps.playing_ = true;
        ps.time_ = 0.0f;
        if (ps.emissionEnabled) {  // the first burst
            ps.hasParticles_ = true;
            ps.particlesUntil_ = std::max(0.0f, ps.startLifetime);
        }
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSystems(withChildren, [behavior](ParticleSystem& ps) {
        const bool wasAlive = ps.IsAliveSelf();
        ps.playing_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.hasParticles_ = false;
        if (wasAlive && !ps.IsAliveSelf()) ps.Stopped();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& ps) { ps.hasParticles_ = false; });
}

bool ParticleSystem::isEmitting() const { return playing_ && (loop || time_ < duration); }

bool ParticleSystem::IsAliveSelf() const { return isEmitting() || (hasParticles_ && time_ < particlesUntil_); }

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (!withChildren || !gameObject()) return IsAliveSelf();
    for (const ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>())
        if (ps->IsAliveSelf()) return true;
    return IsAliveSelf();
}

void ParticleSystem::Deserialize(const SerializedObject& fields) {
    fields.Read("duration", duration);
    fields.Read("loop", loop);
    fields.Read("playOnAwake", playOnAwake);
    fields.Read("startLifetime", startLifetime);
    fields.Read("emissionEnabled", emissionEnabled);
    int seed = static_cast<int>(randomSeed);
    if (fields.Read("randomSeed", seed)) randomSeed = static_cast<unsigned>(seed);
    fields.Read("useAutoRandomSeed", useAutoRandomSeed);
    fields.Read("stopAction", stopAction);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // A deactivated system is stopped and cleared (it plays on its own again
    // when activated only with playOnAwake).
    if (gameObject() && gameObject()->activeInHierarchy()) return;
    playing_ = false;
    hasParticles_ = false;
    time_ = 0.0f;
}

void ParticleSystem::AdvanceAll(float dt) {
    Live().ForEach([dt](ParticleSystem& ps) {
        if (!ps.OwnerActive()) return;
        World::SafeCall(ps, "ParticleSystem", [&ps, dt] { ps.Advance(dt); });
    });
}

void ParticleSystem::Advance(float dt) {
    const bool wasAlive = IsAliveSelf();
    if (!wasAlive) return;
    const bool emitting = isEmitting();
    time_ += dt;
    if (emitting && emissionEnabled) {
        hasParticles_ = true;
        const float emittedUntil = loop ? time_ : std::min(time_, duration);
        particlesUntil_ = emittedUntil + std::max(0.0f, startLifetime);
    }
    if (IsAliveSelf()) return;
    playing_ = false;
    hasParticles_ = false;
    Stopped();
}

void ParticleSystem::Stopped() {
    switch (stopAction) {
        case ParticleSystemStopAction::None: return;
        case ParticleSystemStopAction::Disable:
            if (gameObject()) gameObject()->SetActive(false);
            return;
        case ParticleSystemStopAction::Destroy:
            if (gameObject()) Destroy(gameObject());
            return;
        case ParticleSystemStopAction::Callback: break;
    }
    if (!gameObject()) return;
    std::vector<Ref<Behaviour>> listeners;
    for (Behaviour* b : gameObject()->GetComponents<Behaviour>())
        if (dynamic_cast<ParticleSystemStoppedHandler*>(b)) listeners.emplace_back(b);
    for (const Ref<Behaviour>& ref : listeners) {
        Behaviour* b = ref.Get();
        if (!b || !b->isActiveAndEnabled()) continue;
        World::SafeCall(*b, "OnParticleSystemStopped",
                        [b] { dynamic_cast<ParticleSystemStoppedHandler*>(b)->OnParticleSystemStopped(); });
    }
}

}  // namespace engine
