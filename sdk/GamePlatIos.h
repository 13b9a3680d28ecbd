#pragma once

#include "sdk/BaseGamePlat.h"

namespace game {

/// The iOS platform layer: the base's behaviour only; never chosen.
class GamePlatIos : public BaseGamePlat {};

}  // namespace game
