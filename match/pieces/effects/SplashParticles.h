#pragma once

#include <vector>

#include "match/pieces/effects/BaseParticle.h"

namespace game {

class MultiBase;

/// A coloured splash that obstacles play when they break (scene type "Match.SplashParticles").
class SplashParticles : public BaseParticle {
public:
    static void Register();

    SplashParticles() = default;
    SplashParticles(const SplashParticles&) = default;

    /// The colour-switchable children, collected at creation.
    std::vector<MultiBase*> multiTexParticles;

    /// Every child shows colour `index`, then the effect plays.
    virtual void SetColor(int index);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
