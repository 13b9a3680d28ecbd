#pragma once

#include <functional>
#include <string>

#include "sdk/BaseServer.h"
#include "sdk/UserInfo.h"

namespace game {

/// The game-server login module (roster entry 6). Its platform path asks the
/// platform layer for its login and hands every "login" answer back with the
/// platform's user record.
class GFW_Login : public BaseServer {
public:
    using LoginFunc = std::function<void(bool ret, const UserInfo& userInfo, bool isGameing)>;

    /// Keeps `cb` (for every later finish too), then LoginWeb.
    void Login(bool isGuest, LoginFunc cb, const std::string& loginType);
    /// The platform layer's login; an empty type is sent as "default".
    void LoginWeb(bool isGuest, const std::string& loginType);
    void OnPlatEventLoginBack(int code, const std::string& data) override;
    void LoginWebBack(bool ret) { OnLoginFinish(ret, false); }
    /// Calls the kept callback with the platform's user record as it is now.
    void OnLoginFinish(bool ret, bool isGaming);

private:
    LoginFunc _loginBack;
};

}  // namespace game
