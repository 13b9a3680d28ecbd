#pragma once

#include "engine/MonoBehaviour.h"

namespace game {

/// When switched on with `reset`, widens the particle clip rectangle below
/// it to (-100, -100)-(100, 100), which lifts the clipping.
class ResetParticleRange : public engine::MonoBehaviour {
public:
    ResetParticleRange() = default;
    ResetParticleRange(const ResetParticleRange&) = default;

    bool reset = false;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void OnEnable() override;
};

}  // namespace game
