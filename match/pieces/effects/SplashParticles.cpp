/*
 * Hands one colour to the MultiBase components found on the object and its children, inactive ones
 * included, then plays the effect. The colour is set before the play, so the first particles
 * already show it.
 */
#include "match/pieces/effects/SplashParticles.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "match/pieces/effects/MultiBase.h"

namespace game {

void SplashParticles::Register() {
    engine::ComponentRegistry::Register<SplashParticles>("Match.SplashParticles");
}

void SplashParticles::Awake() {
    BaseParticle::Awake();
    multiTexParticles = gameObject()->GetComponentsInChildren<MultiBase>(true);
}

void SplashParticles::OnDestroy() {
    multiTexParticles.clear();
    BaseParticle::OnDestroy();
}

void SplashParticles::SetColor(int index) {
    for (MultiBase* m : multiTexParticles) m->SetColor(index);
    PlayEffect(nullptr);
}

}  // namespace game
