#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The switch-key module (roster entry 12).
class GFW_QhKey : public BaseModule {};

}  // namespace game
