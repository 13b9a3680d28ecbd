#include "sdk/SwMgr.h"

#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"

namespace game {

SwMgr::SwMgr() {
    if (GameConfig* config = GameConfig::Instance()) {
        LevelVersion = config->localLevelVersion;
        FindLevelVersion = config->localFindLvVersion;
    }
}

void SwMgr::InitAbTestKey(const nlohmann::json* data) {
    if (!data || !data->is_object() || !data->contains("GameCfg")) return;
    const nlohmann::json& cfg = (*data)["GameCfg"];
    LogCtrl::Log("ABTest=" + cfg.dump());
    auto toInt = [](const nlohmann::json& v, int fallback) {
        if (v.is_number_integer()) return v.get<int>();
        if (v.is_string()) {
            try {
                return std::stoi(v.get<std::string>());
            } catch (const std::exception&) {
            }
        }
        return fallback;
    };
    if (cfg.is_object() && cfg.contains("levelVersion")) LevelVersion = toInt(cfg["levelVersion"], LevelVersion);
    if (cfg.is_object() && cfg.contains("FindLevelVersion"))
        FindLevelVersion = toInt(cfg["FindLevelVersion"], FindLevelVersion);
}

}  // namespace game
