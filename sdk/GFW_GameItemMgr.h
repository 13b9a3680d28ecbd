#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The recommended-games module (roster entry 4).
class GFW_GameItemMgr : public BaseModule {};

}  // namespace game
