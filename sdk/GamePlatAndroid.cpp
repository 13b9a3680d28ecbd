/*
 * Funnels login, account switch, payment and numbered actions into one guarded native call. Only
 * actions hand the call's direct answer back to their caller; the other requests discard it.
 */
#include "sdk/GamePlatAndroid.h"

#include <utility>

#include "core/platform/Common.h"
#include "engine/AndroidBridge.h"

namespace game {
namespace {

constexpr const char* kMethod = "OnCallBack";

}  // namespace

void GamePlatAndroid::Init(const SDKPlatCfg& cfg) {
    // Set first, so the base's Init already runs with this name in place.
    _platName = "android";
    BaseGamePlat::Init(cfg);
}

void GamePlatAndroid::Login(bool /*isGuest*/, const std::string& loginType) {
    const PLAT_LOGIN_TYPE type = GetLoginType(loginType);
    // The login type picks the route; the guest flag plays no part.
    if (type.methon() == "action88") {
        DoAction(platActionID::actionNewLoginByYSDK, type.param());
        return;
    }
    CallNative("login", {_listingName, kMethod, "0"});
}

void GamePlatAndroid::QhAccount(const std::string& loginType) {
    BaseGamePlat::QhAccount(loginType);
    CallNative("switchAccount", {_listingName, kMethod, "1"});
}

void GamePlatAndroid::Paay(const std::string& zfInfo) {
    CallNative("pay", {_listingName, kMethod, zfInfo, "2"});
}

std::string GamePlatAndroid::DoAction(platActionID id, const std::string& str) {
    return DoAction(static_cast<int>(id), str);
}

std::string GamePlatAndroid::DoAction(int id, const std::string& str) {
    return CallNative("action", {_listingName, kMethod, std::to_string(id), str, "3"});
}

std::string GamePlatAndroid::CallNative(const std::string& method, std::vector<std::string> args) {
    std::string answer;
    // The answer is assigned only once the bridge returns, so an exception on the way leaves it
    // empty.
    SDK::Scripts::Utils::Common::SafeCall([&] { answer = engine::AndroidBridge::Invoke(method, std::move(args)); });
    return answer;
}

}  // namespace game
