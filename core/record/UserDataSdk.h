#pragma once

#include <memory>
#include <optional>
#include <string>

namespace game {

/// The login's user record as the player record reads it. The SDK's own user
/// record derives from it (and registers it as its Lua base).
struct LoginUser {
    int userId = 0;
    /// Absent when the login carries no nickname.
    std::optional<std::string> nickName;
};

/// What the player record and the local settings need from the platform SDK
/// and the web API. The SDK layer installs its implementation before start-up;
/// until then the defaults below answer (no login, nothing uploaded).
/// Main thread only.
class UserDataSdk {
public:
    virtual ~UserDataSdk() = default;

    /// The web API's batched upload: stores or replaces the pending upload of
    /// `key` (JSON text `userData`); returns at once.
    virtual void AddUpdata(const std::string& key, const std::string& userData);
    /// The web API's immediate item upload (key "items", the bag's JSON text);
    /// sends nothing without a logged-in player; returns at once.
    virtual void SaveProp(const std::string& key, const std::string& value);
    /// The platform user id of the logged-in player; 0 before any login.
    virtual int UserId() const;
    /// True when the SDK reports the player as new at this login.
    virtual bool IsNewUser() const;
    /// The server switch that allows downloadable packs to be fetched separately.
    virtual bool GetOtherPacks() const;

    /// The installed implementation, or the do-nothing default. Valid until the next Install.
    static UserDataSdk& Get();
    /// Installs `sdk`; null puts the default back.
    static void Install(std::shared_ptr<UserDataSdk> sdk);
};

}  // namespace game
