#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/events/MessageCenter.h"
#include "core/util/Singleton.h"
#include "engine/Delegate.h"
#include "engine/Rect.h"
#include "sdk/GFW_Report.h"
#include "sdk/UserInfo.h"

namespace game {

/// The single entry through which the core, the level flow and the scripts
/// reach the platform SDK: configuration, the login and its first-launch
/// facts, the numbered platform actions the scripts use, share and friends.
/// Main thread only.
class SDKMgr : public Singleton<SDKMgr> {
public:
    using LoginCallback = engine::Delegate<void(UserInfo)>;
    using ActionCallback = engine::Delegate<void(std::string methonName, int code, std::string data)>;
    using InviteCallBack = engine::Delegate<void(int)>;
    using UploadCallback = engine::Delegate<void(bool, std::string)>;
    using TextCallback = engine::Delegate<void(std::string)>;

    SDKMgr();

    // From the configuration resource "AppConfig/AppConfig".
    inline static std::string appKey;
    inline static int appId = 0;
    inline static int gameId = 0;
    inline static int gameVersion = 0;
    inline static std::string domain;
    inline static std::string channel;
    inline static std::string secretKey;
    inline static std::string openId;
    inline static std::string token;
    inline static std::string serverUrl;
    /// Two publisher service bases for the scripts (hosts from the SDK settings).
    inline static std::string VornHttp;
    inline static std::string VornServ;

    /// Platform user id of the current login; 0 before any login.
    inline static int userId = 0;
    /// 1 when the first launch was today.
    inline static int IsNewUser = 0;
    /// The content version the update screen reported; only scripts read it.
    inline static int ResVersion = 0;

    /// Loads the SDK configuration, subscribes the switch arrival and the
    /// action handler, and starts the SDK host. Logs and returns when the
    /// configuration is missing or unreadable. `callback` is not used.
    void Init(const std::function<void()>& callback = {});
    /// The A/B switch step with the configuration's "ABcfg" member, for a
    /// player that has not logged in: applied when Lua starts ("RunLua").
    static void ApplySwitches(const nlohmann::json& config);
    bool IsInited() const { return inited_; }

    /// The platform login (an empty type: a guest login); `callback` gets the
    /// user record once the switches arrived, or at once when offline as guest.
    void Login(LoginCallback callback, const std::string& loginType);
    /// The login's completion for one platform answer.
    void LoginCallBack(bool ret, UserInfo userInfo, bool isGameing, const LoginCallback& callback);
    /// The switch module's completion: applies the blobs and ends a pending login.
    void InitSwKey(bool ret, const nlohmann::json& value);
    /// The raw switch blob of `key`; "" when absent.
    static std::string GetQhData(const std::string& key);
    /// Hands the blob "VelmoOgame" to the other-game reader.
    static void InitOGameKey();
    static void CheckIsNewUser() {}
    static bool IsConnected() { return true; }
    /// The platform layer's base query of the web services.
    static std::string HttpParams();

    /// Bill 1017: module, events, 0, 0, 0, then every element of `params` (no user gate).
    static void SendMutiParamEvent(const std::string& module, const std::string& events, const ReportValues& params);
    /// Bill 1017: module, events, step, 0, "0".
    static void SendCustomEvent(const std::string& module, const std::string& events, int step);
    /// Forwards a numbered platform action with its text (the result is dropped).
    static void DoAction(int id, const std::string& msg);
    /// Every platform result: upload (2036) and unzip (2023) results, then the action callback.
    static void OnActionBack(const std::string& methonName, int code, const std::string& msg);
    /// Invitation clicks (2024): calls the invite callback with the id of a returning player.
    static void DoInviteCallBack(const std::string& methonName, int code, const std::string& msg);

    /// Closes the native splash screen (action 1123).
    void HideFirstScene();
    /// Action 128 with {"gameVersion": version}.
    void SetGameVersion(const std::string& version);
    /// Action 1143; the reply's left/top/width/height, or the engine's safe area.
    static engine::Rect GetSafeArea();
    static void ShowToast(const std::string& msg);
    static void Shake(float time);
    static void ShowAgreement(int type);
    static void ShowRatePanel();
    /// The store route of the switch `RateType`: 1 the rating panel, 2 the store page.
    static void GoAppStore();
    void UploadPicture(const std::string& url, UploadCallback callback);
    void InviteNew(InviteCallBack callback);
    void SetActionCallback(ActionCallback callback);
    static void SignOut();
    static void DeleteUser();
    /// Action 10: the platform's device id.
    static std::string GetDeviceImei();
    /// Shares `info` (action 78); a failure shows "Share Failed".
    static void ShareToFacebook(const std::string& info);
    /// The system share sheet with `url`; a success is logged.
    static void ShareToSystem(int way, const std::string& url);
    /// The social friend list as a JSON array of {"Name","ID"}, once.
    static void GetFBFriendsData(TextCallback callback);

    int levelVersion() const;
    int findLevelVersion() const;
    /// Levels started, kept under "playGameTimes".
    int PlayGameTimes() const;
    void SetPlayGameTimes(int value);
    /// The first-launch date "yyyyMMdd", kept under "RegisterTime".
    std::string RegisterTime() const;
    void SetRegisterTime(const std::string& value);
    /// The A/B group 1 or 2 (-1 before one is given), kept under "ABTag".
    int AbTag() const;
    void SetAbTag(int value);
    /// Whether a social account was bound, kept under "FBBinded".
    bool FBBinded() const;
    void SetFBBinded(bool value);
    /// The first guest user id stored ("LocalUserId"); -1 before any.
    int LocalUserId() const;
    /// Stored only when none is.
    void SetLocalUserId(int value);
    /// The device id (the login makes an empty one "PC").
    const std::string& deviceImei() const { return deviceImei_; }
    void SetDeviceImei(std::string value) { deviceImei_ = std::move(value); }
    /// The user record of the last completed login.
    const UserInfo& curUserInfo() const { return curUserInfo_; }
    bool isGuest() const { return isGuest_; }

private:
    static void OnRunLua(BaseMsg& msg);

    nlohmann::json pendingSwitches_;
    bool inited_ = false;
    mutable int playGameTimes_ = 0;
    mutable std::string registerTime_;
    mutable int abTag_ = -1;
    mutable bool fbBinded_ = false;
    bool isGuest_ = false;
    std::optional<std::string> loginType_;
    UserInfo curUserInfo_;
    LoginCallback loginCallback_;
    std::string deviceImei_;
    ActionCallback actionCallback_;
    InviteCallBack inviteCallBack_;
    UploadCallback actionUploadCallback_;
};

/// Installs every core and board hook the SDK serves (the player calls it once at boot).
void InstallSdkServices();

}  // namespace game
