#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/AtomicEvent.h"
#include "sdk/IGamePlat.h"
#include "sdk/PLAT_LOGIN_TYPE.h"
#include "sdk/SDKPlatCfg.h"
#include "sdk/UserInfo.h"
#include "sdk/WebData.h"

namespace game {

/// The platform layer's shared part: the native results, the login reply
/// read into the player record, the result event every module hears, the
/// service URL table and the phone logins. Main thread only.
class BaseGamePlat : public IGamePlat, public std::enable_shared_from_this<BaseGamePlat> {
public:
    using PlatEvent =
        SDK::Scripts::Utils::AtomicEvent<void(const std::string& methonName, int code, const std::string& msg)>;
    using PlatHandler = PlatEvent::Handler;

    /// Every platform result: ("login" | "pay" | "action", code, data).
    PlatEvent gamePlatEvent;

    // Virtual operations, in the order the layers override them.
    void RegisterListing(const std::string& objectName) override;
    void Init(const SDKPlatCfg& cfg) override;
    void Login(bool isGuest, const std::string& loginType) override;
    /// Action 112 (log out); the Android layer then switches accounts.
    virtual void QhAccount(const std::string& loginType);
    void Paay(const std::string& zfInfo) override;
    /// The typed action: a debug line, the empty answer.
    std::string DoAction(platActionID id, const std::string& str) override;
    /// The numeric action: a debug line, the empty answer.
    virtual std::string DoAction(int id, const std::string& str);
    /// Only the desktop test layer logs in by account; here an info line.
    virtual void accountLogin(const std::string& username, const std::string& password);

    /// Entry of every native result (a callback record's JSON text).
    void OnCallBack(const std::string& msg);
    /// A login result: parsed when code is 1, then channel and base query
    /// refreshed, then raised as "login".
    void OnLoginBack(int code, const std::string& data);
    void OnZfBack(int code, const std::string& data);
    /// An "action" result; event 131 is also taken as a login result first.
    void OnEventBack(int code, const std::string& data);
    /// 1 when the reply has "ret" 1 and was taken into the player record, else 0.
    int ParseLoginMsg(const std::string& loginMsg);
    /// Builds the login-type table from action 152's list.
    void RegisterLoginType();
    /// The channel from action 11.
    void UpdateChannel();
    /// The row of that type, else the "default" row.
    PLAT_LOGIN_TYPE GetLoginType(const std::string& type) const;
    /// The table's names in table order.
    std::vector<std::string> GetLoginTypes() const;

    // Service URL table and phone logins (BaseGamePlat_Urls.cpp).
    /// The address of a service key; empty for a key outside the table.
    std::string GetUrl(const std::string& key) const;
    /// GetUrl(key) + "?" + the base query.
    std::string GetUrlByBaseInfo(const std::string& key) const;
    /// Member `key` of the last successful login reply; null when absent.
    nlohmann::json GetPlayerInfoByKey(const std::string& key) const;
    void phoneLogin(const std::string& phoneNumber, const std::string& code);
    void phoneSshLogin(const std::string& phoneNumber, const std::string& pc_lastKey, const std::string& pc_lastTime,
                       const std::string& pc_lastUserId, const std::string& pc_lastUserName);
    /// HTTP completion of the logins: a login result of 1 or 0 with the body.
    virtual void LoginBack(const SDK::Scripts::Utils::WebData& data);

    // Properties.
    const std::string& ListingName() const { return _listingName; }
    void SetListingName(std::string v) { _listingName = std::move(v); }
    UserInfo PlatUserInfo() const { return _userInfo; }
    const SDKPlatCfg& Cfg() const { return _cfg; }
    void SetCfg(SDKPlatCfg v) { _cfg = std::move(v); }
    const std::string& Channel() const { return _channel; }
    void SetChannel(std::string v) { _channel = std::move(v); }
    int GameVersion() const { return _gameVersion; }
    void SetGameVersion(int v) { _gameVersion = v; }
    const std::string& AppId() const { return _appId; }
    void SetAppId(std::string v) { _appId = std::move(v); }
    int GameId() const { return _gameId; }
    void SetGameId(int v) { _gameId = v; }
    const std::string& Domain() const { return _domain; }
    void SetDomain(std::string v) { _domain = std::move(v); }
    int UserID() const { return _userInfo.userId; }
    const std::string& PlatName() const { return _platName; }
    void SetPlatName(std::string v) { _platName = std::move(v); }
    const std::string& BaseUrl() const { return _baseUrl; }
    void SetBaseUrl(std::string v) { _baseUrl = std::move(v); }
    const std::string& Token() const { return _token; }
    void SetToken(std::string v) { _token = std::move(v); }
    int Time() const { return _time; }
    void SetTime(int v) { _time = v; }

protected:
    /// Raises one result to every handler; a failing handler is logged and the rest still hear it.
    void Raise(const std::string& methonName, int code, const std::string& data);
    /// Sends a GET through the SDK's HTTP client (10 s time-out) to LoginBack.
    void RequestLogin(const std::string& url);
    /// "http://" + the account service's host + `pathAndQuery`.
    std::string AccountServiceUrl(const std::string& pathAndQuery) const;
    /// The password the last login reply stored ("plat_password"), clear; empty when none.
    static std::string StoredPassword();

    std::string _listingName;
    std::string _appId = "0";
    int _gameId = 0;
    std::string _domain;
    std::string _channel;
    int _gameVersion = 0;
    std::string _platName;
    std::string _baseUrl;
    UserInfo _userInfo;
    std::string _token;
    int _time = 0;
    SDKPlatCfg _cfg{0, 0, "", "", "", ""};
    std::vector<std::pair<std::string, PLAT_LOGIN_TYPE>> _loginTypes;
};

}  // namespace game
