#pragma once

#include "engine/MonoBehaviour.h"

namespace game {

/// An empty component kept for the scenes that carry it.
class AddSceneObjectTween : public engine::MonoBehaviour {
public:
    AddSceneObjectTween() = default;
    AddSceneObjectTween(const AddSceneObjectTween&) = default;
};

}  // namespace game
