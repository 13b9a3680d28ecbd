#pragma once

#include <string>

namespace engine {

/// The system clipboard (headless: a text the player and tests can read).
class GUIUtility {
public:
    inline static std::string systemCopyBuffer;
};

}  // namespace engine
