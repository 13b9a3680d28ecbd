#pragma once

#include "sdk/BaseServer.h"

namespace game {

/// The game server's plain messages (roster entry 17).
class NormalMsg : public BaseServer {};

}  // namespace game
