#pragma once

#include <string>
#include <vector>

#include "sdk/BaseGamePlat.h"

namespace game {

/// The platform layer of a device: requests go to the Android activity's
/// login, switchAccount, pay and action methods (the engine's Android
/// bridge), each named with the listing object and "OnCallBack".
class GamePlatAndroid : public BaseGamePlat {
public:
    using BaseGamePlat::DoAction;

    void Init(const SDKPlatCfg& cfg) override;
    /// Action 88 with the type's param for an "action88" type, else the native login.
    void Login(bool isGuest, const std::string& loginType) override;
    void QhAccount(const std::string& loginType) override;
    void Paay(const std::string& zfInfo) override;
    /// Forwards to the numeric action.
    std::string DoAction(platActionID id, const std::string& str) override;
    /// The native action's answer; empty when the call fails.
    std::string DoAction(int id, const std::string& str) override;

private:
    /// One native call in the safe-call wrapper; a failure answers the empty text.
    static std::string CallNative(const std::string& method, std::vector<std::string> args);
};

}  // namespace game
