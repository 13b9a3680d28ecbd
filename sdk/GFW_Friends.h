#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The friends module (roster entry 3).
class GFW_Friends : public BaseModule {};

}  // namespace game
