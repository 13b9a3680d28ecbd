/*
 * Collects recommendation requests for a short time, sends them as one HTTP request and answers
 * each position's callback. A request waits in _recommend_index until the timer fires; SendBatch
 * then moves its callback to _recommend_index_back, where Answer finds it by position. Parsed
 * records are kept in _recommendCfg under KeyOf(pos), and ClickRecommendGame needs such a record
 * before it can hand a game to the platform. Timer and reply callbacks hold a weak pointer to
 * alive_, so they do nothing once the module is gone.
 */
#include "sdk/GFW_GameItemMgr.h"

#include <stdexcept>

#include "core/platform/Common.h"
#include "core/platform/Debuger.h"
#include "core/platform/SdkUtil.h"
#include "core/util/JsonRecord.h"
#include "core/util/MD5.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/HttpClient.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Common;
using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::HttpClient;
using SDK::Scripts::Utils::Timer;
using SDK::Scripts::Utils::Util;
using SDK::Scripts::Utils::WebData;

// DoAction numbers of ClickRecommendGame: 120 goes with gameType 2, 131 with gameType 4.
constexpr int kBuiltGameAction = 120;
constexpr int kAppAction = 131;

// A required member of a game object.
const nlohmann::json& Member(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    // Throwing lets SendBatch give up on one game with a reason in the log and go on with the
    // next.
    if (it == obj.end()) throw std::invalid_argument(std::string("missing ") + key);
    return *it;
}

std::string Text(const nlohmann::json& obj, const char* key) {
    return JsonRecord::TextOf(Member(obj, key));
}
int Int(const nlohmann::json& obj, const char* key) {
    return Util::string2int(Text(obj, key));
}

// For members that may be absent: the fallback applies just when the key is missing, not when its
// value is empty.
std::string TextOr(const nlohmann::json& obj, const char* key, const std::string& fallback) {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : JsonRecord::TextOf(*it);
}

int IntOr(const nlohmann::json& obj, const char* key, int fallback) {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : Util::string2int(JsonRecord::TextOf(*it));
}

}  // namespace

GFW_GameItemMgr::~GFW_GameItemMgr() {
    // Cancels a batch not yet sent; callbacks still waiting are dropped without being called.
    Timer::ClearTimeOut(_recommend_time);
}

// Position 3 gives the MD5 of "3_3_3". The key depends on the position alone, so a later record
// for that position replaces the earlier one.
std::string GFW_GameItemMgr::KeyOf(int pos) {
    const std::string p = std::to_string(pos);
    return SDK::Scripts::Utils::MD5::GetMD5(p + "_" + p + "_" + p);
}

void GFW_GameItemMgr::GetRecommendGame(int pos, GetRecommendFunc cb) {
    if (pos <= 0) {
        Debuger::LogWarning("位置不能<=0");
        return;
    }
    // Looks just at positions still being collected; once SendBatch has taken a position, it can
    // be requested again.
    for (const auto& [waiting, unused] : _recommend_index) {
        if (waiting == pos) {
            Debuger::LogError("推荐位置 " + std::to_string(pos) + " 已在请求中");
            if (cb) cb(false, RecommendInfo{}, pos);
            return;
        }
    }
    _recommend_index.emplace_back(pos, std::move(cb));
    // A running timer means a batch is already open, and this request leaves with it. The first
    // request sets the delay, later ones do not extend it.
    if (_recommend_time) return;
    std::weak_ptr<GFW_GameItemMgr*> self = alive_;
    _recommend_time = Timer::SetTimeOut(
        [self] {
            // The weak pointer is locked inside this call, so a module destroyed after the timer
            // fired is still noticed.
            Common::ChildThreadCall([self] {
                if (auto alive = self.lock()) (*alive)->SendBatch();
            });
        },
        batchDelayMs);
}

void GFW_GameItemMgr::SendBatch() {
    std::string list;
    std::vector<int> positions;
    for (auto& [pos, cb] : _recommend_index) {
        // Positions 3 and 5 give "3|5|", with the closing bar kept.
        list += std::to_string(pos) + "|";
        positions.push_back(pos);
        // Moved before the request goes out, because Answer searches this map and the queue is
        // about to be cleared.
        _recommend_index_back[pos] = std::move(cb);
    }
    _recommend_index.clear();
    // Without this reset GetRecommendGame would take the old timer for a running one and never
    // start another batch.
    _recommend_time = {};
    Debuger::Log("批量请求 = " + list);
    const std::string url =
        GameSDK::GamePlat().GetUrlByBaseInfo("recommendGame") + "&position=" + list + "&interfaceVer=1";
    std::weak_ptr<GFW_GameItemMgr*> self = alive_;
    HttpClient::Request(
        url, "",
        [self, positions](const WebData& data) {
            auto alive = self.lock();
            if (!alive) return;
            GFW_GameItemMgr& me = **alive;
            if (!data.isSuccess) {
                Debuger::Log("请求推荐游戏配置失败");
                return me.FailBatch(positions);
            }
            Debuger::Log("请求推荐游戏配置成功");
            // With exceptions switched off, bad JSON gives a discarded value, which fails the
            // is_object test below.
            const nlohmann::json reply = nlohmann::json::parse(data.msg, nullptr, false);
            if (!reply.is_object() || !reply.contains("ret") ||
                Util::string2int(JsonRecord::TextOf(reply["ret"])) != 1) {
                Debuger::Log(reply.is_object() ? "获取游戏推荐配置失败"
                                               : "获取游戏推荐配置失败: the reply is not JSON");
                return me.FailBatch(positions);
            }
            auto data2 = reply.find("data2");
            if (data2 == reply.end() || !data2->is_object()) {
                Debuger::Log("");
                return me.FailBatch(positions);
            }
            for (const auto& [name, game] : data2->items()) {
                // The member's name is the position: "3" holds the game for position 3.
                const int pos = Util::string2int(name);
                RecommendInfo info;
                // The try block covers one game, so a broken entry fails its own position and the
                // others are still delivered.
                try {
                    if (!game.is_object()) throw std::invalid_argument("not an object");
                    info.key = KeyOf(pos);
                    info.iconInfo = IconInfo{Text(game, "icon"), Int(game, "iconType"), pos};
                    info.gameInfo.gameId = Int(game, "gameId");
                    info.gameInfo.gameType = Int(game, "gameType");
                    info.gameInfo.dlUrl = Text(game, "dlUrl");
                    info.gameInfo.newVersion = Int(game, "newVersion");
                    // The member itself is required, but its content may be an object or text
                    // holding one. Text that does not parse becomes an empty object, and the click
                    // then uses its fallbacks.
                    const nlohmann::json& extend = Member(game, "extend");
                    info.gameInfo.extend =
                        extend.is_string() ? nlohmann::json::parse(extend.get<std::string>(), nullptr, false) : extend;
                    if (!info.gameInfo.extend.is_object()) info.gameInfo.extend = nlohmann::json::object();
                } catch (const std::exception& e) {
                    Debuger::LogError("推荐游戏 " + name + " 解析失败: " + e.what());
                    me.Answer(false, RecommendInfo{}, pos);
                    continue;
                }
                // Stored before the callback runs, so the callback can already look the record up
                // or open it by key.
                me._recommendCfg[info.key] = info;
                me.Answer(true, info, pos);
            }
            // Positions the reply left out still hear of it.
            me.FailBatch(positions);
        },
        "GET", true, 10, false);
}

// Removes the callback before calling it, so one request is answered once. If 3 and 5 were asked
// and the reply holds just 3, then 3 hears true here and the closing FailBatch reaches only 5.
// Positions nobody waits for are ignored.
void GFW_GameItemMgr::Answer(bool ok, const RecommendInfo& info, int index) {
    auto it = _recommend_index_back.find(index);
    if (it == _recommend_index_back.end()) return;
    GetRecommendFunc cb = std::move(it->second);
    _recommend_index_back.erase(it);
    if (cb) cb(ok, info, index);
}

void GFW_GameItemMgr::FailBatch(const std::vector<int>& positions) {
    for (int pos : positions) Answer(false, RecommendInfo{}, pos);
}

// Returns a copy; an unknown key gives a record whose own key is empty.
RecommendInfo GFW_GameItemMgr::GetRecommendGameByKey(const std::string& key) const {
    auto it = _recommendCfg.find(key);
    return it == _recommendCfg.end() ? RecommendInfo{} : it->second;
}

void GFW_GameItemMgr::ClickRecommendGame(const std::string& key, GetRecommendFunc) {
    auto it = _recommendCfg.find(key);
    if (it == _recommendCfg.end()) {
        Debuger::Log("推荐游戏不存在");
        return;
    }
    const GameInfo& game = it->second.gameInfo;
    const nlohmann::json& extend = game.extend;
    nlohmann::ordered_json request;
    // The game type decides both the action and the request's members; types other than 4 and 2
    // are logged and send nothing.
    if (game.gameType == 4) {
        request["os"] = 2;
        request["packageName"] = TextOr(extend, "packageName", "");
        request["defaultActivity"] = TextOr(extend, "activity", "");
        request["scheme"] = TextOr(extend, "scheme", "");
        GameSDK::GamePlat().DoAction(kAppAction, request.dump());
    } else if (game.gameType == 2) {
        request["gameId"] = game.gameId;
        request["fromGameId"] = GameSDK::GamePlat().GameId();
        request["isHost"] = 1;
        // Members missing from extend take fixed values, here 6, so a record with an empty extend
        // still makes a full request.
        request["gameEngine"] = IntOr(extend, "gameEngine", 6);
        request["gameSrcPath"] = TextOr(extend, "gameSrcPath", "");
        request["orientation"] = TextOr(extend, "orientation", "portrait");
        request["h5Type"] = IntOr(extend, "h5Type", 3);
        request["isIntermodalCame"] = IntOr(extend, "isIntermodalCame", 0);
        request["scheme"] = TextOr(extend, "scheme", "");
        GameSDK::GamePlat().DoAction(kBuiltGameAction, request.dump());
    } else {
        Debuger::Log("不支持的推荐游戏类型 = " + std::to_string(game.gameType));
    }
}

}  // namespace game
