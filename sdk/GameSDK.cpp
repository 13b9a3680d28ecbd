/*
 * Turns one configuration text into a running SDK: Run parses it, publishes it to App and
 * SdkSettings, initialises the platform layer, offers the registered framework names to the
 * subscribers and then raises OnStart. The platform layer and the module manager are built on
 * first request and kept in one heap-held record reached through State. Reset empties that record
 * and the run flag, so a later Run starts afresh.
 */
#include "sdk/GameSDK.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "core/config/GameConfig.h"
#include "core/platform/Debuger.h"
#include "core/util/JsonRecord.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "sdk/App.h"
#include "sdk/GamePlatAndroid.h"
#include "sdk/GamePlatWin.h"
#include "sdk/ModuleManager.h"
#include "sdk/NetWork.h"
#include "sdk/SdkSettings.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::LogType;

// Each member present is read from its text; one that does not convert keeps its default.
struct ConfigReader {
    const JsonRecord::Json& doc;
    void operator()(const char* key, std::string& into) const {
        if (auto it = doc.find(key); it != doc.end()) into = JsonRecord::TextOf(*it);
    }
    void operator()(const char* key, int& into) const {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        const std::string text = JsonRecord::TextOf(*it);
        int value = 0;
        const char* end = text.data() + text.size();
        // The number has to use up the whole text: "12" stores 12, while "12a" stops before the
        // end and "99999999999" is out of range, so both leave the default in place.
        if (auto [at, error] = std::from_chars(text.data(), end, value);
            error == std::errc() && at == end && !text.empty())
            into = value;
    }
};

struct HostState {
    std::unique_ptr<ModuleManager> _moduleManager;
    std::shared_ptr<BaseGamePlat> _gamePlat;
};

// Never deleted: the modules unsubscribe from the platform layer and the
// socket client as they go, which must not happen while statics are torn down.
HostState& State() {
    static auto* state = new HostState();
    return *state;
}

// Both lazy getters call this. The static initializer runs its body the first time only, so the
// hook is added once even though Reset drops the objects and they are made again.
void ResetWithTheEngine() {
    static const bool hooked = [] {
        engine::Player::AddResetHook(&GameSDK::Reset);
        return true;
    }();
    (void)hooked;
}

}  // namespace

void GameSDK::Run(const std::string& pro_cfg, bool isLua) {
    if (_hasRun) return;
    // Set before any work, so a nested Run from a handler returns at once.
    _hasRun = true;
    const SDKPlatCfg cfg = ParseConfig(pro_cfg);
    // App and SdkSettings are filled before the platform's Init and the handlers run, so code
    // reached from there reads this run's values.
    App::SetCfg(cfg);
    SdkSettings::SetCurrent(SdkSettings::Parse(pro_cfg));
    Debuger::SetLogType(LogType::debug);
    GamePlat().Init(cfg);
    // Has to precede StartUpFrameWork, which walks the list once.
    if (isLua) RegisterFrameWork("LuaFramework.Main");
    StartUpFrameWork();
    Debuger::Log("sdk -> 启动SDK,SDKVersion : " + _sdkversion);
    const auto handlers = OnStart.Snapshot();
    for (const auto& handler : *handlers) handler();
}

SDKPlatCfg GameSDK::ParseConfig(const std::string& pro_cfg) {
    SDKPlatCfg cfg;
    if (pro_cfg.empty()) {
        Debuger::LogError("没有检测到启动配置,启动GameSDK异常,请检查[proCfg]是否赋值");
        return cfg;
    }
    JsonRecord::Json doc;
    // Text that does not parse, or whose root is not an object, yields the plain defaults, and Run
    // carries on with them.
    if (!JsonRecord::Parse(pro_cfg, doc) || !doc.is_object()) return cfg;
    ConfigReader reader{doc};
    SDKPlatCfg::JsonFields(cfg, reader);
    return cfg;
}

bool GameSDK::testPlatformAllowed = GAME_TEST_PLATFORM != 0;

BaseGamePlat& GameSDK::GamePlat() {
    // A reference to the slot, so the assignments below are stored for later calls.
    std::shared_ptr<BaseGamePlat>& _gamePlat = State()._gamePlat;
    if (_gamePlat) return *_gamePlat;
    ResetWithTheEngine();
    const GameConfig* config = GameConfig::Instance();
    const bool testApk = config && config->TestApk();
    // A missing configuration counts as no test request. The desktop layer needs both flags; a
    // request without permission is logged and falls through to Android.
    if (testApk && testPlatformAllowed) {
        _gamePlat = std::make_shared<GamePlatWin>();
    } else {
        if (testApk) {
            engine::Debug::LogError(
                "sdk -> the preset asks for the desktop test platform, which grants every purchase; this build is "
                "not a test build, so it is refused and the Android layer is used");
        }
        _gamePlat = std::make_shared<GamePlatAndroid>();
    }
    _gamePlat->RegisterListing(sdkName);
    return *_gamePlat;
}

BaseGamePlat* GameSDK::GamePlatIfCreated() {
    return State()._gamePlat.get();
}

ModuleManager& GameSDK::ModuleMgr() {
    std::unique_ptr<ModuleManager>& _moduleManager = State()._moduleManager;
    if (!_moduleManager) {
        ResetWithTheEngine();
        // Stored before OnInit, so a ModuleMgr call made from inside OnInit finds this manager
        // instead of building a second one.
        _moduleManager = std::make_unique<ModuleManager>();
        _moduleManager->OnInit();
    }
    return *_moduleManager;
}

NetWork& GameSDK::Net() {
    return NetWork::GetInstance();
}

void GameSDK::RegisterFrameWork(const std::string& module) {
    // A repeated name is dropped; the others start in the order they were registered.
    if (std::find(_modules.begin(), _modules.end(), module) == _modules.end()) _modules.push_back(module);
}

void GameSDK::StartUpFrameWork() {
    // A name the registry lacks, or one that finds no subscriber, is logged and skipped, and the
    // remaining names are still tried.
    for (const std::string& name : _modules) {
        if (!engine::ComponentRegistry::Has(name)) {
            Debuger::Log("gamesdk -> init module " + name + " faild!");
            continue;
        }
        const auto handlers = onInitFrameWork.Snapshot();
        if (handlers->empty()) {
            Debuger::Log("gamesdk -> init module faild,没有委托者");
            continue;
        }
        for (const auto& handler : *handlers) handler(name);
        Debuger::Log("gamesdk -> init module " + name + " success!");
    }
}

void GameSDK::Reset() {
    // Reopens the guard at the top of Run.
    _hasRun = false;
    _modules.clear();
    // The reset takes the hosts without their OnDestroy: their subscriptions go here.
    onInitFrameWork.Clear();
    // Modules first: they unsubscribe from the platform layer as they go.
    State()._moduleManager.reset();
    State()._gamePlat.reset();
    App::SetCfg(SDKPlatCfg{});
    SdkSettings::SetCurrent(SdkSettings{});
}

}  // namespace game
