#include <charconv>
#include <memory>

#include "core/platform/PlatformActions.h"
#include "core/boot/StartupServices.h"
#include "core/record/UserDataSdk.h"
#include "match/level/GridConfig.h"
#include "match/level/LoadFindLevelMgr.h"
#include "match/level/LoadLevelMgr.h"
#include "engine/GameObject.h"
#include "sdk/HttpManager.h"
#include "sdk/HttpProxy.h"
#include "sdk/SDKMgr.h"
#include "sdk/SwMgr.h"

namespace game {
namespace {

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
    bool IsNewUser() const override { return SDKMgr::IsNewUser == 1; }
    bool GetOtherPacks() const override { return SwMgr::Ins().GetOtherPacks; }
};

}  // namespace

// Declared in SDKMgr.h; defined here with the other hook wiring.
void InstallSdkServices() {
    SDKMgr::InstallCoreHooks();
    PlatformActions::Install(std::make_shared<SdkPlatformActions>());
    UserDataSdk::Install(std::make_shared<SdkUserData>());
    LoadLevelMgr::SetSdk({[] { return SwMgr::Ins().LevelVersion; }});
    LoadFindLevelMgr::SetSdk({[] { return SwMgr::Ins().FindLevelVersion; }});

    StartupServices& s = StartupServices::Get();
    s.LoadElementTable = [] { GridConfig::Init(); };
    s.InitSdk = [] { SDKMgr::Ins().Init(); };
    s.HideFirstScene = [] { SDKMgr::Ins().HideFirstScene(); };
    s.SetGameVersion = [](const std::string& version) {
        // Start-up hands over the decimal text of the number it derived.
        int numeric = 0;
        const char* end = version.data() + version.size();
        if (auto [at, error] = std::from_chars(version.data(), end, numeric); error == std::errc() && at == end)
            SDKMgr::gameVersion = numeric;
        SDKMgr::Ins().SetGameVersion(version);
    };
    s.SetResVersion = [](int version) { SDKMgr::ResVersion = version; };
    s.AddHttpManager = [](engine::GameObject& go) { go.AddComponent<LuaFramework::HttpManager>(); };
    s.GetAlphaTest = [](std::function<void(const std::optional<AlpTestInfo>&)> callback) {
        HttpProxy::Instance().GetAlphaTest(std::move(callback));
    };
    s.DeviceImei = [] { return SDKMgr::Ins().deviceImei(); };
    s.GetOtherPacks = [] { return SwMgr::Ins().GetOtherPacks; };
}

}  // namespace game
