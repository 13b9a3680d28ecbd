#pragma once

namespace engine {

/// The on-screen keyboard of a phone, as far as input fields report it.
class TouchScreenKeyboard {
public:
    enum class Status { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

    /// Whether the device shows an on-screen keyboard (false on desktops);
    /// tests and the player set it.
    inline static bool isSupported = false;

    static const char* StatusName(Status status);
};

}  // namespace engine
