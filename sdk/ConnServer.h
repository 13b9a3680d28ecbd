#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/BaseModule.h"
#include "sdk/WebData.h"

namespace game {

/// The gateway list (roster entry 15): fetched once from the platform's
/// "connServerCfg" service (or taken from the fallback list), shuffled, and
/// its first entry handed out.
class ConnServer : public BaseModule {
public:
    struct ServerShard {
        std::string serverip;
        int serverport = 0;
        friend bool operator==(const ServerShard&, const ServerShard&) = default;
    };
    using ConnServerDelegate = std::function<void(const ServerShard&)>;

    /// Requests the list while it is empty, else hands out its first entry.
    void GetIP(ConnServerDelegate cb);
    /// `cb` gets the first entry, or an empty address and port 0 (logged).
    void SetIP(const ConnServerDelegate& cb) const;
    /// Requests the list, then hands out a gateway.
    void ReqConnList(ConnServerDelegate cb);
    /// Appends the fallback gateways pairing ipList[i] with portList[i]; null for absent.
    void SetDefaultIPList(const std::vector<std::string>* ipList, const std::vector<int>* portList);

    const std::vector<ServerShard>& ServerList() const { return _serverList; }
    /// Takes the gateway service's reply (then the fallback list, then the shuffle).
    void OnConnList(const SDK::Scripts::Utils::WebData& data);

private:
    std::vector<ServerShard> _serverList;
    std::vector<ServerShard> _defaultSeverList;
    // A reply arriving after the module is gone finds this expired.
    std::shared_ptr<ConnServer*> alive_ = std::make_shared<ConnServer*>(this);
};

}  // namespace game
