#pragma once

#include <string>

namespace game {

/// Deployment values of the SDK side that are not part of the platform
/// configuration record: the service host labels and the keys of the
/// desktop test platform's logins. Read from the SDK configuration text
/// (keys of the same names); a missing or malformed value keeps its default.
struct SdkSettings {
    /// Put in front of a stored password before hashing: 16 lower-case hex digits.
    std::string platPwdKey = "3f9a1c5e7b2d4068";
    /// Appended after "secretKey=" in the account login's sign: 32 upper-case hex digits.
    std::string accountSignKey = "9C2E5A7F1B3D6E8A0F4C2B6D8E1A3C5F";
    /// Host labels in front of the configured domain.
    std::string platformApiHost = "api";
    std::string gameWebHost = "gameweb";
    std::string webGameHost = "webgame";
    std::string accountHost = "account";
    /// Hosts of the two publisher service bases the scripts read.
    std::string vornHttpHost = "vorn-api.example.com";
    std::string vornServHost = "vorn.example.com";
    /// Host of the SMS login-code service.
    std::string smsCodeHost = "sms.example.com";

    /// The settings of a configuration text over the defaults; each value of
    /// the wrong form is logged and keeps its default.
    static SdkSettings Parse(const std::string& configText);

    /// The settings in use (the defaults until the SDK host starts).
    static const SdkSettings& Current();
    static void SetCurrent(SdkSettings settings);
};

}  // namespace game
