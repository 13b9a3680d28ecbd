#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The red-packet module (roster entry 7).
class GFW_Redpack : public BaseModule {};

}  // namespace game
