#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// Test driver holding a 2D sprite skin; no behaviour.
class TestAnimation : public engine::MonoBehaviour {
public:
    TestAnimation() = default;
    TestAnimation(const TestAnimation&) = default;

    engine::Ref<engine::Component> spriteSkin;
};

}  // namespace game
