#pragma once

#include <glm/glm.hpp>

namespace game {

class LevelManager;
class TargetItem;

/// Interface camera size over board camera size: the scale of a board
/// object seen on the interface; 1 without both cameras.
float UiToBoardScale(const LevelManager& lm);

/// A pooled target icon put under the controller's `flyItemRoot`; null
/// (logged by the pool) when the pool has none. Owned by its pool.
TargetItem* TakeTargetIcon(LevelManager& lm);

/// A pooled target icon put under the controller's `flyItemRoot` at the
/// interface point over board position `worldPos`, scaled by `scale` in all
/// axes; null (logged by the pool) when the pool has none. Owned by its pool.
TargetItem* TakeTargetIcon(LevelManager& lm, glm::vec3 worldPos, float scale);

}  // namespace game
