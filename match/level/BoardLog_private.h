#pragma once

#include <string_view>

namespace game {

/// The board's one way into the game log, so its lines follow the log switch.
class BoardLog {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);
};

}  // namespace game
