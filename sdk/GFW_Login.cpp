#include "sdk/GFW_Login.h"

#include "core/platform/Debuger.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/HostText.h"

namespace game {

using SDK::Scripts::Utils::Debuger;

void GFW_Login::Login(bool isGuest, LoginFunc cb, const std::string& loginType) {
    _loginBack = std::move(cb);
    LoginWeb(isGuest, loginType);
}

void GFW_Login::LoginWeb(bool isGuest, const std::string& loginType) {
    GameSDK::GamePlat().Login(isGuest, loginType.empty() ? "default" : loginType);
}

void GFW_Login::OnPlatEventLoginBack(int code, const std::string& /*data*/) {
    OnLoginFinish(code == 1, false);
}

void GFW_Login::OnLoginFinish(bool ret, bool isGaming) {
    Debuger::LogDebug("login -> login server result " + HostText::Bool(ret));
    if (!_loginBack) return;
    const LoginFunc callback = _loginBack;  // kept: a later finish calls it again
    callback(ret, GameSDK::GamePlat().PlatUserInfo(), isGaming);
}

}  // namespace game
