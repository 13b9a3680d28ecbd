/*
 * Adapters that let the game core reach the SDK layer without depending on it: each class
 * implements a core interface and passes its calls to SDK statics or singletons. The adapters hold
 * no fields, so all state stays in the SDK classes and a getter reports the value current at the
 * time of the call. InstallSdkServices creates one object per interface and hands it to that
 * interface's Install. It has to run before core code expects SDK-backed answers from those
 * interfaces.
 */
#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "core/boot/StartupServices.h"
#include "core/config/GameConfig.h"
#include "core/platform/PlatformActions.h"
#include "core/record/UserDataSdk.h"
#include "engine/GameObject.h"
#include "match/level/GridConfig.h"
#include "match/level/LoadFindLevelMgr.h"
#include "match/level/LoadLevelMgr.h"
#include "match/play/LevelReportSdk.h"
#include "sdk/HttpManager.h"
#include "sdk/HttpProxy.h"
#include "sdk/NativeCall.h"
#include "sdk/ReportMgr.h"
#include "sdk/SDKMgr.h"
#include "sdk/SwMgr.h"
#include "ui/LUtils.h"

namespace game {
namespace {

class SdkConfigPart : public GameConfigSdk {
public:
    void SetServerUrl(const std::string& url) override { HttpProxy::ServerUrl = url; }
    std::optional<engine::Rect> GetSafeArea() override { return SDKMgr::GetSafeArea(); }
    void SetResVersion(int version) override { SDKMgr::ResVersion = version; }
};

class SdkPlatformActions : public PlatformActions {
public:
    void DoAction(int id, const std::string& msg) override { SDKMgr::DoAction(id, msg); }
};

class SdkUserData : public UserDataSdk {
public:
    void AddUpdata(const std::string& key, const std::string& userData) override {
        HttpProxy::Instance().AddUpdata(key, userData);
    }
    void SaveProp(const std::string& key, const std::string& value) override {
        HttpProxy::Instance().SaveProp(key, value);
    }
    int UserId() const override { return SDKMgr::userId; }
    // Only the exact value 1 counts as a new user; 0, 2 or a negative number answers false.
    bool IsNewUser() const override { return SDKMgr::IsNewUser == 1; }
    bool GetOtherPacks() const override { return SwMgr::Ins().GetOtherPacks; }
};

class SdkLevelSwitches : public LoadLevelSdk {
public:
    // Read from the switches on each call, so a value that changes after installation is seen by
    // the next caller.
    int LevelVersion() override { return SwMgr::Ins().LevelVersion; }
};

class SdkFindLevelSwitches : public LoadFindLevelSdk {
public:
    int FindLevelVersion() override { return SwMgr::Ins().FindLevelVersion; }
};

class SdkLevelReport : public LevelReportSdk {
public:
    // Reads the counter and writes it back one higher, so a stored 4 becomes 5.
    void AddPlayGameTimes() override { SDKMgr::Ins().SetPlayGameTimes(SDKMgr::Ins().PlayGameTimes() + 1); }
    void SendLevelEvent(int level, int status, int levelType, int leftStep, int reviveTimes, bool isFirst) override {
        ReportMgr::Ins().SendLevelEvent(level, status, levelType, leftStep, reviveTimes, isFirst);
    }
};

class SdkPhotoGallery : public LUtils::PhotoGallery {
public:
    void SavePhoto(const engine::Texture2D* texture, LUtils::PhotoCallback callback) override {
        // The lambda holds its own copy of the callback, so it does not depend on this call's
        // parameter still existing when the result arrives. An empty callback is skipped, which
        // lets a caller save a photo without waiting for an answer.
        NativeCall::SavePhoto(texture, [callback](bool ok, const std::string& path) {
            if (callback) callback(ok, path);
        });
    }
};

class SdkStartupServices : public StartupServices {
public:
    void LoadElementTable() override { GridConfig::Init(); }
    void InitSdk() override { SDKMgr::Ins().Init(); }
    void HideFirstScene() override { SDKMgr::Ins().HideFirstScene(); }
    void SetGameVersion(const std::string& version) override {
        // Start-up hands over the decimal text of the number it derived.
        int numeric = 0;
        // from_chars stops at the first character that is not part of the number, so the end
        // position is compared too. "105" stores 105, while "1.05" stops at the dot and leaves
        // gameVersion as it was, as do an empty text and a number too large for int.
        const char* end = version.data() + version.size();
        if (auto [at, error] = std::from_chars(version.data(), end, numeric); error == std::errc() && at == end)
            SDKMgr::gameVersion = numeric;
        // The text is passed on even when it is not a plain number; when it is one, gameVersion
        // already holds it by now.
        SDKMgr::Ins().SetGameVersion(version);
    }
    void AddHttpManager(engine::GameObject& framework) override { framework.AddComponent<LuaFramework::HttpManager>(); }
    // The reply is moved on, so this method must not use it after the call.
    void GetAlphaTest(AlphaTestReply reply) override { HttpProxy::Instance().GetAlphaTest(std::move(reply)); }
    std::string DeviceImei() override { return SDKMgr::Ins().deviceImei(); }
};

}  // namespace

// Declared in SDKMgr.h; defined here with the other hook wiring.
void InstallSdkServices() {
    // No reference to an adapter is kept here; each lives as long as the side that receives the
    // shared pointer holds it.
    GameConfigSdk::Install(std::make_shared<SdkConfigPart>());
    PlatformActions::Install(std::make_shared<SdkPlatformActions>());
    UserDataSdk::Install(std::make_shared<SdkUserData>());
    LoadLevelSdk::Install(std::make_shared<SdkLevelSwitches>());
    LoadFindLevelSdk::Install(std::make_shared<SdkFindLevelSwitches>());
    LevelReportSdk::Install(std::make_shared<SdkLevelReport>());

    LUtils::PhotoGallery::Install(std::make_shared<SdkPhotoGallery>());
    StartupServices::Install(std::make_shared<SdkStartupServices>());
}

}  // namespace game
