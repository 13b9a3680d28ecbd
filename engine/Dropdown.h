#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

/// A drop-down list of texts (headless: the options and the chosen index).
class Dropdown : public Behaviour {
public:
    struct OptionData {
        std::string text;
    };

    Dropdown() = default;
    Dropdown(const Dropdown&) = default;

    std::vector<OptionData> options;
    int value = 0;

    void ClearOptions() { options.clear(); }
    void AddOptions(const std::vector<std::string>& texts) {
        for (const std::string& t : texts) options.push_back({t});
    }
};

}  // namespace engine
