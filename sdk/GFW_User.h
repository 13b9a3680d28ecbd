#pragma once

#include "sdk/BaseServer.h"

namespace game {

/// The game-server user module (roster entry 10).
class GFW_User : public BaseServer {};

}  // namespace game
