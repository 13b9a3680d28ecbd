/*
 * Times a group of particle systems and ends the effect once. Awake works out the lifetime,
 * PlayEffect starts the systems and a timer, and the timer, StopParticles and the systems' stopped
 * event lead to OnCompleteCall. That method ignores an inactive object, so whichever of them comes
 * second does nothing.
 */
#include "match/pieces/effects/BaseParticle.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/effects/ParticleShadow.h"

namespace game {

namespace {

constexpr float kStopEndDelay = 3.0f;

}  // namespace

void BaseParticle::Register() {
    engine::ComponentRegistry::Register<BaseParticle>("Match.BaseParticle");
}

void BaseParticle::Awake() {
    particleSystems = gameObject()->GetComponentsInChildren<engine::ParticleSystem>(false);
    for (engine::ParticleSystem* ps : particleSystems) {
        if (ps->loop) {
            // One looping system is enough to rule out a timed end, whatever the others gave
            // before it.
            psLifeTime = -1.0f;
            break;
        }
        // The slowest system decides: durations 1 and 2 with particle lifetimes 1.5 and 0.3 give
        // max(2.5, 2.3) = 2.5 seconds.
        psLifeTime = std::max(psLifeTime, ps->duration + ps->startLifetime);
    }
}

void BaseParticle::OnDestroy() {
    handle.Cancel();
    particleSystems.clear();
    completeCall = nullptr;
}

void BaseParticle::SetLifeTime(float value) {
    if (value > 0.0f) psLifeTime = value;
}

void BaseParticle::PlayEffect(Callback call) {
    completeCall = std::move(call);
    if (auto* shadow = gameObject()->GetComponent<ParticleShadow>(); shadow && shadow->IsConfigured())
        shadow->PlayEffect();
    else
        for (engine::ParticleSystem* ps : particleSystems) ps->Play(false);
    if (psLifeTime > 0.0f) {
        // Without this, a timer left from an earlier play could end the new one early.
        handle.Cancel();
        engine::Ref<BaseParticle> self(this);
        PieceHost::Current().DelayCall(
            psLifeTime,
            [self] {
                if (BaseParticle* p = self.Get()) p->OnCompleteCall();
            },
            handle);
    }
}

void BaseParticle::StopParticles() {
    for (engine::ParticleSystem* ps : particleSystems) ps->Stop(false);
    engine::Ref<BaseParticle> self(this);
    PieceHost::Current().DelayCall(
        kStopEndDelay,
        [self] {
            if (BaseParticle* p = self.Get()) p->OnCompleteCall();
        },
        handle);
}

void BaseParticle::OnCompleteCall() {
    if (!gameObject()->activeInHierarchy()) return;
    gameObject()->SetActive(false);
    // Moved out and cleared before the call, so the callback can play this effect again with a new
    // callback without losing it.
    Callback call = std::move(completeCall);
    completeCall = nullptr;
    if (call) call();
}

}  // namespace game
