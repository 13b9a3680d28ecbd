/*
 * Hands a fixed rectangle to MyUIParticleMask::WriteRect for its own object on enable, and does
 * nothing while reset is false.
 */
#include "ui/ResetParticleRange.h"

#include "engine/SerializedObject.h"
#include "ui/MyUIParticleMask.h"

namespace game {

void ResetParticleRange::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("reset", reset);
}

void ResetParticleRange::OnEnable() {
    if (reset) MyUIParticleMask::WriteRect(*gameObject(), {-100.0f, -100.0f, 100.0f, 100.0f});
}

}  // namespace game
