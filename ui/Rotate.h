#pragma once

#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace game {

/// Turns its object about y at 100 degrees a second.
class Rotate : public engine::Behaviour {
public:
    Rotate() = default;
    Rotate(const Rotate&) = default;

    glm::vec3 angle{0.0f};

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
