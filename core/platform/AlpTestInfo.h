#pragma once

#include <string>
#include <vector>

namespace game {

/// The alpha-test record of a web API reply: device ids in the group, their
/// extra content folder, and the switch (1 = on).
struct AlpTestInfo {
    std::vector<std::string> ids;
    std::string dir;
    int o_f = 0;
};

}  // namespace game
