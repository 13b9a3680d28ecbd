#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/timers/Timer.h"
#include "sdk/BaseModule.h"

namespace game {

struct IconInfo {
    std::string icon;
    int iconType = 0;
    int pos = 0;
};

struct GameInfo {
    int gameId = 0;
    /// 2 a web game, 4 an installed app.
    int gameType = 0;
    std::string dlUrl;
    int newVersion = 0;
    nlohmann::json extend = nlohmann::json::object();
};

struct RecommendInfo {
    /// MD5 of "pos_pos_pos".
    std::string key;
    IconInfo iconInfo;
    GameInfo gameInfo;
};

/// The recommended-games module (roster entry 4): asks the recommendation
/// service which game each promotion slot shows (requests within a second
/// go out as one batch) and opens a tapped one through the platform.
class GFW_GameItemMgr : public BaseModule {
public:
    /// (success, the record, its position; -1 for a failed batch).
    using GetRecommendFunc = std::function<void(bool ret, const RecommendInfo& recommedn, int index)>;

    ~GFW_GameItemMgr() override;

    void GetRecommendGame(int pos, GetRecommendFunc cb);
    void ClickRecommendGame(const std::string& key, GetRecommendFunc cb);

    /// The record of `key`, or an empty one.
    RecommendInfo GetRecommendGameByKey(const std::string& key) const;
    static std::string KeyOf(int pos);

    /// How long a batch collects requests, in milliseconds.
    int batchDelayMs = 1000;

private:
    void SendBatch();
    void ParseData(const std::string& body);
    void Answer(bool ok, const RecommendInfo& info, int index);
    void FailBatch(const std::vector<int>& positions);

    std::vector<std::pair<int, GetRecommendFunc>> _recommend_index;
    std::map<int, GetRecommendFunc> _recommend_index_back;
    SDK::Scripts::Utils::Timer::TimeOut _recommend_time;
    std::map<std::string, RecommendInfo> _recommendCfg;
    std::shared_ptr<GFW_GameItemMgr*> alive_ = std::make_shared<GFW_GameItemMgr*>(this);
};

}  // namespace game
