/*
 * Finds the particle system on its own object for derived colour switchers, and turns itself off
 * when there is none.
 */
#include "match/pieces/effects/MultiBase.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"

namespace game {

void MultiBase::Register() {
    engine::ComponentRegistry::Register<MultiBase>("Match.MultiBase");
}

void MultiBase::Awake() {
    particle = gameObject()->GetComponent<engine::ParticleSystem>();
    if (!particle) SetEnabled(false);
}

}  // namespace game
