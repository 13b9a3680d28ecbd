#pragma once

#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// Picks a colour of an effect whose direct children are particle systems
/// showing a 6 × 6 texture sheet: row = colour, column = child. Scene type
/// name "ChangeEffectColor".
class ChangeEffectColor : public engine::MonoBehaviour {
public:
    ChangeEffectColor() = default;
    ChangeEffectColor(const ChangeEffectColor&) = default;

    static void Register();

    /// The children's sheet-animated particle systems, as the last SetColor found them.
    std::vector<engine::Ref<engine::ParticleSystem>> multiPs;

    /// Shows colour `index` (from 1): frame ((index - 1) × 6 + i) / 36 on the i-th system.
    void SetColor(int index);
};

/// A marker effect content carries; no data, no behaviour. Scene type name "SmallParticle".
class SmallParticle : public engine::MonoBehaviour {
public:
    SmallParticle() = default;
    SmallParticle(const SmallParticle&) = default;

    static void Register();
};

}  // namespace game
