#pragma once

#include "sdk/BaseServer.h"

namespace game {

/// The game server's error messages (roster entry 16).
class ErrorMsg : public BaseServer {};

}  // namespace game
