#pragma once

#include "engine/MonoBehaviour.h"

namespace game {

/// The automation hook: present on the start-up object, no behaviour.
class PocoManager : public engine::MonoBehaviour {
public:
    PocoManager() = default;
    PocoManager(const PocoManager&) = default;
};

}  // namespace game
