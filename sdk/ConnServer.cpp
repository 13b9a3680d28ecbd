/*
 * Obtains a list of gateways, shuffles it and gives its first entry to a callback. GetIP answers
 * at once from a filled list; otherwise ReqConnList asks the platform's service, OnConnList stores
 * the reply or the fallback list, and SetIP then calls back. Fallback gateways must therefore be
 * set before the reply arrives to be used for it.
 */
#include "sdk/ConnServer.h"

#include <chrono>
#include <random>
#include <utility>

#include "core/platform/Debuger.h"
#include "engine/Log.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/HttpClient.h"

namespace game {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::HttpClient;
using SDK::Scripts::Utils::WebData;

void ConnServer::GetIP(ConnServerDelegate cb) {
    if (_serverList.empty()) {
        ReqConnList(std::move(cb));
    } else {
        SetIP(cb);
    }
}

// The callback runs even when there is no gateway, so receivers must check for an empty address or
// port 0.
void ConnServer::SetIP(const ConnServerDelegate& cb) const {
    ServerShard shard;
    if (_serverList.empty()) {
        Debuger::LogError("conn -> ip error");
    } else {
        shard = _serverList.front();
    }
    if (cb) cb(shard);
}

void ConnServer::ReqConnList(ConnServerDelegate cb) {
    BaseGamePlat& plat = GameSDK::GamePlat();
    const std::string url = plat.GetUrl("connServerCfg");
    if (url.empty()) {
        Debuger::LogError("conn -> conn url is null");
        // Without an address no request goes out, and the callback is answered immediately from
        // the current list.
        SetIP(cb);
        return;
    }
    std::weak_ptr<ConnServer*> self = alive_;
    HttpClient::Request(
        url + "?" + plat.BaseUrl() + "&connversion=2&svrType=1&socketType=1", "",
        [self, cb = std::move(cb)](const WebData& data) {
            // If the module is gone, the reply is dropped and the callback never runs.
            const auto alive = self.lock();
            if (!alive) return;
            (*alive)->OnConnList(data);
            (*alive)->SetIP(cb);
        },
        "GET", true, 10, false);
}

void ConnServer::OnConnList(const WebData& data) {
    if (data.isSuccess) {
        const nlohmann::json reply = nlohmann::json::parse(data.msg, nullptr, false);
        Debuger::Log("conn -> data : " + data.msg);
        const auto ret = reply.is_object() ? reply.find("ret") : reply.end();
        // Comparing as double accepts both 1 and 1.0. With any other result the previous list is
        // kept.
        if (ret != reply.end() && ret->is_number() && ret->get<double>() == 1) {
            _serverList.clear();
            const auto list = reply.find("gwayList");
            if (list != reply.end() && list->is_array()) {
                for (const auto& entry : *list) {
                    if (!entry.is_object()) continue;
                    ServerShard shard;
                    if (entry.contains("ip") && entry["ip"].is_string())
                        shard.serverip = entry["ip"].get<std::string>();
                    if (entry.contains("port") && entry["port"].is_number())
                        shard.serverport = entry["port"].get<int>();
                    _serverList.push_back(std::move(shard));
                }
            }
        }
    }
    // Covers a failed request as well as a good reply without entries, but only once a user id of
    // 1 or more is known. Otherwise the list stays empty and the next GetIP requests again.
    if (_serverList.empty() && GameSDK::GamePlat().UserID() >= 1) {
        engine::Debug::Log("use default server");
        _serverList = _defaultSeverList;
    }
    const std::size_t count = _serverList.size();
    if (count < 2) return;
    std::mt19937 random(
        static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<std::size_t> index(0, count - 1);
    // Makes as many random swaps as there are entries, so clients don't all start with the gateway
    // listed first.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t a = index(random);
        const std::size_t b = index(random);
        if (a != b) std::swap(_serverList[a], _serverList[b]);
    }
}

void ConnServer::SetDefaultIPList(const std::vector<std::string>* ipList, const std::vector<int>* portList) {
    if (!ipList || !portList) {
        Debuger::LogError("设置默认ip和端口错误");
        return;
    }
    if (ipList->size() != portList->size()) Debuger::LogError("设置默认ip和端口错误,ip和端口需要一一对应");
    // Unequal lengths are logged, then paired up to the shorter list: three addresses and two
    // ports add two gateways.
    for (std::size_t i = 0; i < ipList->size() && i < portList->size(); ++i)
        _defaultSeverList.push_back(ServerShard{(*ipList)[i], (*portList)[i]});
}

}  // namespace game
