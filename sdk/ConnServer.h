#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The gateway list (roster entry 15).
class ConnServer : public BaseModule {};

}  // namespace game
