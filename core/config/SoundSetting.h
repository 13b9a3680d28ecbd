#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

/// Which of the three effect sources plays a short sound.
enum class PriorityEnum { High = 0, Middle = 1, Low = 2 };

/// The settings of one short-sound key.
struct SoundParam {
    std::string name;
    PriorityEnum priority = PriorityEnum::Middle;
    float volume = 1.0f;
};

/// The sound settings asset: per-key volumes and source priorities.
struct SoundSetting {
    std::vector<SoundParam> sounds;

    /// Reads {"sounds": [{"name": , "priority": , "volume": }]}. Null gives an
    /// empty table; a malformed table or entry is logged naming `source` and
    /// skipped, a malformed member keeps its default.
    static SoundSetting FromJson(const nlohmann::json& json, const std::string& source);
};

}  // namespace game
