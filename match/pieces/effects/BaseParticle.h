#pragma once

#include <functional>
#include <vector>

#include "core/timers/vp_Timer.h"
#include "engine/MonoBehaviour.h"
#include "engine/Renderer.h"

namespace game {

/// The base of every pooled particle effect (scene type "Match.BaseParticle"):
/// knows how long its systems last, plays them, and deactivates its object
/// (back to its pool) when done, then calls the completion callback.
class BaseParticle : public engine::MonoBehaviour, public engine::ParticleSystemStoppedHandler {
public:
    using Callback = std::function<void()>;

    static void Register();

    BaseParticle() = default;
    BaseParticle(const BaseParticle&) = default;

    /// The systems of the object and its active children, gathered at creation.
    std::vector<engine::ParticleSystem*> particleSystems;
    /// Seconds until the effect ends itself; −1 with a looping system; 0 before it is computed.
    float psLifeTime = 0.0f;
    vp_Timer::Handle handle;
    Callback completeCall;

    float LifeTime() const { return psLifeTime; }
    /// Keeps only values above 0.
    void SetLifeTime(float value);

    /// Plays every system; with a positive lifetime the effect ends itself after it.
    virtual void PlayEffect(Callback completeCall);
    /// Stops the systems; the effect ends 3 s later.
    void StopParticles();
    /// Deactivates the object (when active) and calls the completion callback once.
    void OnCompleteCall();
    void OnParticleSystemStopped() override { OnCompleteCall(); }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
