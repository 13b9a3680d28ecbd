#pragma once

#include "sdk/BaseServer.h"

namespace game {

/// The game-server login module (roster entry 6).
class GFW_Login : public BaseServer {};

}  // namespace game
