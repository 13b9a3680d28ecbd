#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/BaseServer.h"
#include "sdk/ConnServer.h"
#include "sdk/UserInfo.h"

namespace game {

/// The game-server login module (roster entry 6). Its platform path asks the
/// platform layer for its login and hands every "login" answer back with the
/// platform's user record. Its socket path connects through the gateway list,
/// sends the login request (command 100) and finishes with the answer; that
/// path calls its callback once, whatever arrives later.
class GFW_Login : public BaseServer {
public:
    using LoginFunc = std::function<void(bool ret, const UserInfo& userInfo, bool isGameing)>;
    /// (ret, the reply's "msg"; none when it has none).
    using CodeCallBack = std::function<void(bool ret, const std::optional<std::string>& dataStr)>;

    GFW_Login();
    ~GFW_Login() override;

    void RegisterNetProcess() override;

    /// Keeps `cb` (for every later finish too), then LoginWeb.
    void Login(bool isGuest, LoginFunc cb, const std::string& loginType);
    /// The platform layer's login; an empty type is sent as "default".
    void LoginWeb(bool isGuest, const std::string& loginType);
    void OnPlatEventLoginBack(int code, const std::string& data) override;
    void LoginWebBack(bool ret) { OnLoginFinish(ret, false); }
    /// Calls the kept callback with the platform's user record as it is now.
    void OnLoginFinish(bool ret, bool isGaming);

    /// Game-server login: a gateway from the gateway list, then the connection.
    void ConnServer();
    /// The connection result: true sends the login request, false finishes with failure.
    void ConnServerBack(bool ret);
    /// Command 100's answer.
    void OnLoginServerBack(const NetWork::Bytes& bytes);
    bool IsLogin() const { return _isLogin; }

    void onLoginToPhone(const std::string& phoneNumber, const std::string& code);
    void onLoginSShToPhone(const std::string& phoneNumber, const std::string& pc_lastKey,
                           const std::string& pc_lastTime, const std::string& pc_lastUserId,
                           const std::string& pc_lastUserName);
    /// Asks the SMS-code service for a login code sent to the phone.
    void getLoginCode(const std::string& pc_phoneNumber, CodeCallBack codeCallBack);
    void onLoginToPCAccount(const std::string& accountName, const std::string& password);

private:
    void OnGateway(const ConnServer::ServerShard& shard);
    void OnDisConnect();
    void _login();
    /// Finishes the socket path once; false when it had already finished.
    bool FinishServerLogin(bool ret, bool isGaming);

    LoginFunc _loginBack;
    bool _isLogin = false;
    /// A socket login started and not yet finished.
    bool _serverLoginWaiting = false;
    // Replies arriving after the module is gone find this expired.
    std::shared_ptr<GFW_Login*> alive_ = std::make_shared<GFW_Login*>(this);
};

}  // namespace game
