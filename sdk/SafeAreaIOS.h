#pragma once

#include "sdk/ScreenSafeRect.h"

namespace game {

/// The safe insets of an iOS device in both orientations; nothing reads it.
struct SafeAreaIOS {
    ScreenSafeRect portrait;
    ScreenSafeRect landscape;
};

/// A logical scale of an iOS device; nothing reads it.
struct LogicScaleIOS {
    float scale = 1.0f;
};

}  // namespace game
