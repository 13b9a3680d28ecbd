/*
 * Fits a particle burst to a line of variable length by changing its emitters, while playing and
 * ending stay with the base class. The new burst count matters only for bursts not yet emitted, so
 * SetParticleParam belongs before PlayEffect.
 */
#include "match/pieces/effects/CurtainLineParticle.h"

#include <algorithm>
#include <cmath>

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/SerializedObject.h"

namespace game {

void CurtainLineParticle::Register() {
    engine::ComponentRegistry::Register<CurtainLineParticle>("Match.CurtainLineParticle");
}

void CurtainLineParticle::SetParticleParam(float range) {
    const float m = std::max(1.0f, range);
    // Keeps the bead density even: range 2.5 gives 50 beads, while 0.4 is raised to 1 and gives
    // 20. The powder system is stretched below but keeps its own count.
    const int beads = static_cast<int>(std::lround(m * 20.0f));
    for (engine::ParticleSystem* ps : {psBead.Get(), psBeadShader.Get()})
        if (ps && !ps->bursts.empty()) ps->bursts.front().count = beads;
    for (engine::ParticleSystem* ps : {psBead.Get(), psPowder.Get(), psBeadShader.Get()})
        if (ps) ps->shapeScale = glm::vec3(0.1f, m, 1.0f);
}

void CurtainLineParticle::Deserialize(const engine::SerializedObject& fields) {
    BaseParticle::Deserialize(fields);
    psBead = fields.ReadComponent<engine::ParticleSystem>("psBead");
    psPowder = fields.ReadComponent<engine::ParticleSystem>("psPowder");
    psBeadShader = fields.ReadComponent<engine::ParticleSystem>("psBeadShader");
}

void CurtainLineParticle::OnCloned(const engine::CloneMap& map) {
    BaseParticle::OnCloned(map);
    // Without the remap, a clone would resize the systems of the object it was copied from.
    psBead = map.Remap(psBead);
    psPowder = map.Remap(psPowder);
    psBeadShader = map.Remap(psBeadShader);
}

}  // namespace game
