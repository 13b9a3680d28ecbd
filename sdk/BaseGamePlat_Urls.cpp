// The service URL table and the phone logins of the platform layer.
#include <array>
#include <string_view>

#include "core/platform/Debuger.h"
#include "core/timers/Timer.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/HttpClient.h"
#include "sdk/QueryFormat.h"
#include "sdk/SdkSettings.h"
#include "sdk/SecretMask.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::HttpClient;
using SDK::Scripts::Utils::Timer;
using SDK::Scripts::Utils::WebData;

// Picks which host name from the SDK settings a URL row is built on; HostLabel does the mapping,
// so a new value needs a case there.
enum class Service { PlatformApi, GameWeb, WebGame };

// One service address without its host and domain. The views point at string literals, so the
// table can be constexpr and nothing has to own the text.
struct UrlRow {
    std::string_view key;
    std::string_view scheme;
    Service service;
    std::string_view path;
};

// GetUrl takes the first row whose key matches, so keys must stay unique. The size is written out:
// adding a row means raising 11, and a size larger than the list would leave rows with empty keys.
constexpr std::array<UrlRow, 11> kUrls{{
    {"gameUnifySw", "https://", Service::PlatformApi, "/v3/groute/stat/gameParams"},
    {"bandQuery", "http://", Service::PlatformApi, "/micro/wx/bandQuery"},
    {"gamewebLogin", "https://", Service::GameWeb, "/userInfo/login"},
    {"redpackgenerate", "https://", Service::GameWeb, "/redpack/generate"},
    {"redpackreceive", "https://", Service::GameWeb, "/redpack/receive"},
    {"redpackextract", "https://", Service::GameWeb, "/redpack/extract"},
    {"extractRecord", "https://", Service::GameWeb, "/redpack/extractRecord"},
    {"recommendGame", "https://", Service::GameWeb, "/wx/getJumpInfo"},
    {"updateCfg", "https://", Service::GameWeb, "/game/lobby"},
    {"connServerCfg", "https://", Service::WebGame, "/game/mobile/gameCenter/getConnServerCfg"},
    {"login", "http://", Service::WebGame, "/user/h5Login"},
}};

const std::string& HostLabel(Service service) {
    const SdkSettings& s = SdkSettings::Current();
    switch (service) {
        case Service::PlatformApi:
            return s.platformApiHost;
        case Service::GameWeb:
            return s.gameWebHost;
        case Service::WebGame:
            return s.webGameHost;
    }
    // Reached only for a value outside the enum, since each enumerator returns above.
    return s.platformApiHost;
}

// The numbers are positions in the value list given to QueryFormat::Fill, so text and list must
// change together. The game version fills both {4} and {8}, the game id both {6} and {10}.
constexpr std::string_view kPhoneQuery =
    "encType=0&mobile={0}&vercode={1}&action={2}&ms={3}&gameVersion={4}&channel={5}&gameId={6}&appName={7}"
    "&apkVersion={8}&appId={9}&chargeGameId={10}&appType=wirl_pc";
// Appended to kPhoneQuery, hence the leading "&" and the numbering that goes on from {10}.
constexpr std::string_view kPhoneKeyQuery = "&key={11}&time={12}&userId={13}&username={14}";

}  // namespace

// Joins scheme, host name, a dot, _domain and path. The domain is read on each call, so a later
// SetDomain affects the next address.
std::string BaseGamePlat::GetUrl(const std::string& key) const {
    for (const UrlRow& row : kUrls) {
        if (row.key != key) continue;
        return std::string(row.scheme) + HostLabel(row.service) + "." + _domain + std::string(row.path);
    }
    return {};
}

// An unknown key still yields "?" plus the base query, so a caller can't detect it by testing for
// an empty result; GetUrl alone allows that test.
std::string BaseGamePlat::GetUrlByBaseInfo(const std::string& key) const {
    return GetUrl(key) + "?" + _baseUrl;
}

nlohmann::json BaseGamePlat::GetPlayerInfoByKey(const std::string& key) const {
    const nlohmann::json& info = _userInfo.info;
    // Until a reply has filled the record there is no object to search, and null is returned
    // without a log line.
    if (!info.is_object()) return nullptr;
    auto it = info.find(key);
    if (it == info.end()) {
        Debuger::Log("playinfo is not exist " + key);
        return nullptr;
    }
    return *it;
}

void BaseGamePlat::phoneLogin(const std::string& phoneNumber, const std::string& code) {
    // Missing input is reported as a failed login before this call returns; otherwise the result
    // arrives later through LoginBack.
    if (phoneNumber.empty() || code.empty()) {
        OnLoginBack(0, "");
        return;
    }
    const std::string ms = std::to_string(Timer::GetTimeStamp(true));
    const std::string version = std::to_string(_gameVersion);
    const std::string game = std::to_string(_gameId);
    // Eleven values for {0} to {10}; "vercode" in slot {2} tells the service which kind of login
    // this is.
    const std::string query = QueryFormat::Fill(
        kPhoneQuery, {phoneNumber, code, "vercode", ms, version, _channel, game, _cfg.gameName, version, _appId, game});
    const std::string url = AccountServiceUrl("/v3/uroute/login/mobile?" + query);
    Debuger::Log("platform phone login sUrl=" + SecretMask::Query(url, {"vercode"}));
    RequestLogin(url);
}

void BaseGamePlat::phoneSshLogin(const std::string& phoneNumber, const std::string& pc_lastKey,
                                 const std::string& pc_lastTime, const std::string& pc_lastUserId,
                                 const std::string& pc_lastUserName) {
    // The four saved values are all required, but the phone number is not tested.
    if (pc_lastKey.empty() || pc_lastTime.empty() || pc_lastUserId.empty() || pc_lastUserName.empty()) {
        OnLoginBack(0, "");
        return;
    }
    const std::string ms = std::to_string(Timer::GetTimeStamp(true));
    const std::string version = std::to_string(_gameVersion);
    const std::string game = std::to_string(_gameId);
    // The empty second value keeps slot {1} occupied, so the later ones stay aligned: fifteen
    // values for {0} to {14}.
    const std::string query =
        QueryFormat::Fill(std::string(kPhoneQuery) + std::string(kPhoneKeyQuery),
                          {phoneNumber, "", "token", ms, version, _channel, game, _cfg.gameName, version, _appId, game,
                           pc_lastKey, pc_lastTime, pc_lastUserId, pc_lastUserName});
    const std::string url = AccountServiceUrl("/v3/uroute/login/mobile?" + query);
    Debuger::Log("platform phone login sUrl=" + SecretMask::Query(url));
    RequestLogin(url);
}

// Code 1 says only that the request succeeded; the service's own verdict is still inside the body.
void BaseGamePlat::LoginBack(const WebData& data) {
    OnLoginBack(data.isSuccess ? 1 : 0, data.msg);
}

std::string BaseGamePlat::AccountServiceUrl(const std::string& pathAndQuery) const {
    return "http://" + SdkSettings::Current().accountHost + "." + _domain + pathAndQuery;
}

void BaseGamePlat::RequestLogin(const std::string& url) {
    // The layer may be gone (a test's reset) by the time the reply arrives.
    std::weak_ptr<BaseGamePlat> self = weak_from_this();
    HttpClient::Request(
        url, "",
        [self](const WebData& data) {
            // The lock also keeps the layer alive until LoginBack returns.
            if (auto plat = self.lock()) plat->LoginBack(data);
        },
        "GET", true, 10, false);
}

}  // namespace game
