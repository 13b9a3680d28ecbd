#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The report module (roster entry 8).
class GFW_Report : public BaseModule {};

}  // namespace game
