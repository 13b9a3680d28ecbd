/*
 * Plays the platform's part on a desktop: it signs and sends login requests and answers payments
 * and a few actions locally. Login gathers credentials, signs them and goes through ReqWebLogin,
 * while accountLogin builds its own query; both end in RequestLogin. LoginBack reduces a web
 * answer to code 1 or 0 for OnLoginBack. Apart from the keys, every signed value also travels in
 * the query, so both must use the same time and password text.
 */
#include "sdk/GamePlatWin.h"

#include "core/platform/Debuger.h"
#include "core/platform/Prefs.h"
#include "core/timers/Timer.h"
#include "core/util/MD5.h"
#include "sdk/HostText.h"
#include "sdk/QueryFormat.h"
#include "sdk/SdkSettings.h"
#include "sdk/SecretMask.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::MD5;
using SDK::Scripts::Utils::Prefs;
using SDK::Scripts::Utils::Timer;
using SDK::Scripts::Utils::WebData;

constexpr const char* kAccountQuery =
    "username={0}&password={1}&ms={2}&gameVersion={3}&channel={4}&gameId={5}&sign={6}&appName={7}&apkVersion={8}"
    "&appId={9}&chargeGameId={10}";
constexpr const char* kBaseQuery =
    "userId={0}&gameId={1}&chargeGameId={2}&gameVersion={3}&appId={4}&supportType=1&channel={5}&apkVersion=100010"
    "&sdkVersion=100010&device=iphone-X&imei=&imsi=0&iccid=0&carrier=0&osInfo=&network=WIFI&radius=0&latitude=0"
    "&lontitude=0&token={6}&time={7}";

}  // namespace

std::string GamePlatWin::PLAT_PWD_KEY() {
    return SdkSettings::Current().platPwdKey;
}

void GamePlatWin::Login(bool /*isGuest*/, const std::string& /*loginType*/) {
    const std::int64_t time = Timer::GetTimeStamp(false);
    // Name and password fall back separately, so a configured name can be paired with the stored
    // password.
    std::string userName = _cfg.userName.empty() ? Prefs::GetItem("plat_username", "") : _cfg.userName;
    std::string pwd = _cfg.pwd.empty() ? StoredPassword() : _cfg.pwd;
    int guest = 1;
    if (!userName.empty() && !pwd.empty()) {
        // Hashed before signing, so the sign covers the same digest that is sent as pwd.
        pwd = MD5::GetMD5(PLAT_PWD_KEY() + pwd);
        guest = 2;
    } else {
        Debuger::LogDebug("plat -> 新游客登录");
    }
    const std::string sign = GetSecretSign(guest, pwd, time, userName, _cfg.appKey);
    // Values follow the placeholder numbers of the query, which differ from the signing order.
    ReqWebLogin(QueryFormat::Fill(note102, {std::to_string(guest), _channel, std::to_string(_gameId),
                                            std::to_string(_gameVersion), std::to_string(time), sign, userName, pwd}));
}

// Parts are joined without separators in a fixed order: channel "ab", game 5, version 10 and guest
// 2 start the text as "ab5102".
std::string GamePlatWin::GetSecretSign(int guest, const std::string& pwd, std::int64_t time,
                                       const std::string& userName, const std::string& appKey) const {
    return MD5::GetMD5(_channel + std::to_string(_gameId) + std::to_string(_gameVersion) + std::to_string(guest) + pwd +
                       std::to_string(time) + userName + appKey);
}

void GamePlatWin::ReqWebLogin(const std::string& loginNote) {
    const std::string url = GetUrl("login") + "?" + loginNote;
    // The log gets a masked copy; the request below uses the full address.
    Debuger::LogDebug("platform -> req login web url = " + SecretMask::Query(url));
    RequestLogin(url);
}

void GamePlatWin::LoginBack(const WebData& data) {
    Debuger::LogDebug("platform -> web login back = " + HostText::Bool(data.isSuccess) + SecretMask::Json(data.msg));
    OnLoginBack(data.isSuccess ? 1 : 0, data.msg);
}

void GamePlatWin::Paay(const std::string& zfInfo) {
    // The order itself comes back as the answer, so goodsid 7 with goodscount 1 is read back as
    // item 7, count 1.
    OnZfBack(1, zfInfo);
}

std::string GamePlatWin::DoAction(platActionID id, const std::string& str) {
    // The base's return value is dropped; the switch alone decides the answer.
    BaseGamePlat::DoAction(id, str);
    switch (id) {
        case platActionID::action_XWBind:
            OnEventBack(static_cast<int>(platActionID::eventPlatXWBind), R"({"ret":1,"wxAppId":"appId"})");
            return {};
        case platActionID::actionGet_WebCommomUrlStr:
            // The game id fills both gameId and chargeGameId; token and time are the stored ones,
            // not renewed here.
            return QueryFormat::Fill(
                kBaseQuery, {std::to_string(_userInfo.userId), std::to_string(_gameId), std::to_string(_gameId),
                             std::to_string(_gameVersion), _appId, _channel, _token, std::to_string(_time)});
        case platActionID::actionGetChannelId:
            return _channel;
        default:
            return {};
    }
}

void GamePlatWin::accountLogin(const std::string& username, const std::string& password) {
    // A missing credential reports a failed login at once, with no request sent.
    if (username.empty() || password.empty()) {
        OnLoginBack(0, "");
        return;
    }
    const std::string ms = std::to_string(Timer::GetTimeStamp(true));
    // Labels are joined without "&": user u, password p and ms 5 give
    // "username=upassword=pms=5secretKey=" followed by the key.
    const std::string sign = MD5::GetMD5("username=" + username + "password=" + password + "ms=" + ms +
                                         "secretKey=" + SdkSettings::Current().accountSignKey);
    const std::string version = std::to_string(_gameVersion);
    const std::string game = std::to_string(_gameId);
    // The version fills slots 3 and 8, the game id slots 5 and 10.
    const std::string query = QueryFormat::Fill(
        kAccountQuery, {username, password, ms, version, _channel, game, sign, _cfg.gameName, version, _appId, game});
    const std::string url = AccountServiceUrl("/v3/uroute/login/pc?" + query);
    Debuger::Log("platform account login sUrl=" + SecretMask::Query(url));
    RequestLogin(url);
}

}  // namespace game
