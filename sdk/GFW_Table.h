#pragma once

#include <string_view>

#include "sdk/BaseServer.h"

namespace game {

/// The game-table module (roster entry 11); it dispatches on the string bus.
class GFW_Table : public BaseServer {
public:
    enum class EVENT_HANDLE { EVENT_ENTER_TABLE = 200 };

    friend std::string_view EnumMemberName(EVENT_HANDLE handle) {
        return handle == EVENT_HANDLE::EVENT_ENTER_TABLE ? "EVENT_ENTER_TABLE" : "";
    }
};

}  // namespace game
