#pragma once

#include <string>

namespace game {

/// The SDK configuration (the JSON text the SDK host parses at start).
struct SDKPlatCfg {
    std::string appKey;
    std::string appId = "0";
    int gameId = 0;
    int gameVersion = 0;
    int gameConfVersion = 0;
    std::string domain;
    std::string channel = "test";
    std::string userName;
    std::string pwd;
    std::string gameName;
    std::string sdkVersion = "100012";

    /// The SDK host's defaults: game 0, version 0, channel "test", sdkVersion "100012".
    SDKPlatCfg() = default;
    /// appId becomes game_id as decimal text; gameConfVersion 0; userName, pwd, gameName empty.
    SDKPlatCfg(int game_id, int game_version, std::string appKey, std::string domain, std::string channel,
               std::string sdkVersion);

    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("appKey", r.appKey);
        v("appId", r.appId);
        v("gameId", r.gameId);
        v("gameVersion", r.gameVersion);
        v("gameConfVersion", r.gameConfVersion);
        v("domain", r.domain);
        v("channel", r.channel);
        v("userName", r.userName);
        v("pwd", r.pwd);
        v("gameName", r.gameName);
        v("sdkVersion", r.sdkVersion);
    }
};

}  // namespace game
