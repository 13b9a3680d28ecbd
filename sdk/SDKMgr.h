#pragma once

#include <functional>

#include <nlohmann/json.hpp>
#include <string>

#include "core/events/MessageCenter.h"
#include "core/util/Singleton.h"
#include "engine/Rect.h"

namespace game {

/// The SDK manager: SDK configuration, numbered platform actions and the
/// platform results the core listens to. Only what the core calls so far.
class SDKMgr : public Singleton<SDKMgr> {
public:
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

    /// Platform user id of the logged-in player; 0 before any login.
    inline static int userId = 0;
    inline static int IsNewUser = 0;
    /// The content version the update screen reported; only scripts read it.
    inline static int ResVersion = 0;

    /// Loads the SDK configuration, takes the request salt from its
    /// "secretKey", creates the module roster (and with it the platform
    /// layer), subscribes its platform handler after the modules and starts
    /// the SDK host; the A/B switches are applied when
    /// Lua starts ("RunLua"). Logs and returns when the configuration is
    /// missing or unreadable.
    void Init(const std::function<void()>& callback = {});
    /// The switch steps (SwMgr::InitSwKey, then SwMgr::InitAbTestKey) with the
    /// configuration's "VelmoCfg" and "ABcfg" members: the switches as the
    /// platform's switch service sends them, until the platform login that
    /// requests them exists. Absent, unreadable or without a network, a step
    /// runs with none.
    static void ApplySwitches(const nlohmann::json& config);
    bool IsInited() const { return inited_; }

    /// Forwards a numbered platform action with its text (the numeric action; no result).
    static void DoAction(int id, const std::string& msg);
    /// Platform results: 2023 answers an unzip request with "OnCUnzipResult".
    void DoActionCallback(int code, const std::string& data);
    /// The manager's handler of every platform result, heard after the modules.
    static void OnPlatEvent(const std::string& methonName, int code, const std::string& data);

    /// Closes the native splash screen (action 1123).
    void HideFirstScene();
    /// Action 128 with {"gameVersion": version}.
    void SetGameVersion(const std::string& version);
    /// Action 1143; the reply's left/top/width/height, or the engine's safe area.
    static engine::Rect GetSafeArea();

    int levelVersion() const;
    int findLevelVersion() const;
    /// Levels started, kept under "playGameTimes".
    int PlayGameTimes() const;
    void SetPlayGameTimes(int value);
    /// The device id the alpha-test groups list.
    std::string deviceImei() const;

private:
    static void OnRunLua(BaseMsg& msg);

    /// The configuration whose switches wait for Lua to start.
    nlohmann::json pendingSwitches_;
    bool inited_ = false;
    int playGameTimes_ = 0;
};

/// Installs every core and board hook the SDK serves (the player calls it once at boot).
void InstallSdkServices();

}  // namespace game
