#pragma once

#include <cstdint>
#include <string>

#include "sdk/BaseGamePlat.h"

namespace game {

/// The desktop test platform layer (test builds only): a signed web login,
/// an account login, payments granted at once and three actions answered
/// here; the rest is the base's.
class GamePlatWin : public BaseGamePlat {
public:
    using BaseGamePlat::DoAction;

    /// The web login query.
    static constexpr const char* note102 =
        "guest={0}&channel={1}&gameId={2}&gameVersion={3}&time={4}&sign={5}&username={6}&pwd={7}";

    /// The password key put in front of a stored password before hashing (a setting).
    static std::string PLAT_PWD_KEY();

    /// Signed web login with the configured or stored credentials (guest 2), else as a guest (1).
    void Login(bool isGuest, const std::string& loginType) override;
    /// The web login sign: MD5 of channel, game id, version, guest, pwd, time, user name and appKey.
    std::string GetSecretSign(int guest, const std::string& pwd, std::int64_t time, const std::string& userName,
                              const std::string& appKey) const;
    /// Sends the web login query to the "login" service.
    void ReqWebLogin(const std::string& loginNote);
    void LoginBack(const SDK::Scripts::Utils::WebData& data) override;
    /// Raises ("pay", 1, zfInfo) at once.
    void Paay(const std::string& zfInfo) override;
    /// Answers 93 (raising event 135), 59 (the base query) and 11 (the channel); others empty.
    std::string DoAction(platActionID id, const std::string& str) override;
    void accountLogin(const std::string& username, const std::string& password) override;
};

}  // namespace game
