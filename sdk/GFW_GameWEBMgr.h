#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The web-game login module (roster entry 5).
class GFW_GameWEBMgr : public BaseModule {};

}  // namespace game
