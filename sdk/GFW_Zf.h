#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The payment module (roster entry 13).
class GFW_Zf : public BaseModule {};

}  // namespace game
