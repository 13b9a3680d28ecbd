#include "sdk/SwMgr.h"

#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"
#include "match/level/LoadFindLevelMgr.h"
#include "match/level/LoadLevelMgr.h"

namespace game {
namespace {

// An integer, or an integer's text; `fallback` for anything else.
int ToInt(const nlohmann::json& v, int fallback) {
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_string()) {
        try {
            return std::stoi(v.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return fallback;
}

void MarkLevelCheckComplete() {
    LoadLevelMgr::Ins()->checkComplete = true;
}

}  // namespace

SwMgr::SwMgr() {
    if (GameConfig* config = GameConfig::Instance()) {
        LevelVersion = config->localLevelVersion;
        FindLevelVersion = config->localFindLvVersion;
    }
}

void SwMgr::InitAbTestKey(const nlohmann::json* data) {
    const nlohmann::json* cfg = nullptr;
    if (data && data->is_object()) {
        auto it = data->find("GameCfg");
        if (it != data->end()) cfg = &*it;
    }
    if (!cfg) {
        MarkLevelCheckComplete();
        return;
    }
    LogCtrl::Log("ABTest=" + cfg->dump());
    // A "GameCfg" that is not an object carries no keys.
    auto levelVersion = cfg->is_object() ? cfg->find("levelVersion") : cfg->end();
    if (cfg->is_object() && levelVersion != cfg->end()) {
        LevelVersion = ToInt(*levelVersion, LevelVersion);
        LoadLevelMgr::Ins()->CheckVersion();
    } else {
        MarkLevelCheckComplete();
    }
    if (cfg->is_object()) {
        if (auto find = cfg->find("FindLevelVersion"); find != cfg->end()) {
            FindLevelVersion = ToInt(*find, FindLevelVersion);
            LoadFindLevelMgr* loader = LoadFindLevelMgr::Ins();
            loader->CheckCfgVersion();
            loader->CheckFindLevelVersion();
        }
    }
}

}  // namespace game
