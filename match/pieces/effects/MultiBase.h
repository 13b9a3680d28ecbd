#pragma once

#include "engine/MonoBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// The base of the colour-switchable particle systems (scene type "Match.MultiBase"):
/// sits on a particle system's object; kinds pick a variant by colour index.
class MultiBase : public engine::MonoBehaviour {
public:
    static void Register();

    MultiBase() = default;
    MultiBase(const MultiBase&) = default;

    /// The particle system of the same object, taken at creation.
    engine::ParticleSystem* particle = nullptr;

    /// Shows colour variant `index`. Base: nothing.
    virtual void SetColor(int /*index*/) {}

protected:
    /// Takes `particle`; disables itself without one.
    void Awake() override;
};

}  // namespace game
