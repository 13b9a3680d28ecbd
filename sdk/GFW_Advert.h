#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The advert module (roster entry 2).
class GFW_Advert : public BaseModule {};

}  // namespace game
