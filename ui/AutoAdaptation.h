#pragma once

#include "engine/Component.h"

namespace game {

/// Sizes its element to the whole screen when created.
class AutoAdaptation : public engine::Behaviour {
public:
    AutoAdaptation() = default;
    AutoAdaptation(const AutoAdaptation&) = default;

protected:
    void Awake() override;
};

}  // namespace game
