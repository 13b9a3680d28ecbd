#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The share module (roster entry 9).
class GFW_Share : public BaseModule {};

}  // namespace game
