#pragma once

#include <string>
#include <vector>

#include "core/platform/AtomicEvent.h"
#include "sdk/SDKPlatCfg.h"

namespace game {

class BaseGamePlat;
class ModuleManager;
class NetWork;

/// The SDK host's static side: parses the SDK configuration once, owns the
/// platform layer and the module roster (both made on first use) and
/// starts the registered framework types. Main thread only.
class GameSDK {
public:
    /// The host object's name, also handed to the platform layer as its listing.
    inline static const std::string sdkName = "GameSDK";
    /// A framework type, by the name the component registry knows it under.
    using FrameWorkType = std::string;

    /// Raised once at the end of the first Run.
    inline static SDK::Scripts::Utils::AtomicEvent<void()> OnStart;
    /// Raised for each registered framework type that resolves.
    inline static SDK::Scripts::Utils::AtomicEvent<void(const FrameWorkType& type)> onInitFrameWork;

    /// Starts the SDK once: configuration, logger level, platform Init, framework types.
    static void Run(const std::string& pro_cfg, bool isLua);
    /// The configuration record of a JSON text over the defaults.
    static SDKPlatCfg ParseConfig(const std::string& pro_cfg);

    /// The platform layer, made on first use: the desktop test layer when
    /// the configuration asks for it (test builds only), else the Android layer.
    static BaseGamePlat& GamePlat();
    /// The platform layer when it exists, else null.
    static BaseGamePlat* GamePlatIfCreated();
    /// The module manager, made on first use (stored, then its OnInit runs).
    static ModuleManager& ModuleMgr();
    /// The socket client.
    static NetWork& Net();

    static void RegisterFrameWork(const std::string& module);
    static void StartUpFrameWork();
    static std::string SDKVersion() { return _sdkversion; }
    /// True once Run ran.
    static bool HasRun() { return _hasRun; }

    /// Whether the desktop test platform may be chosen: true only in a build
    /// made for testing (tests may turn it off to see the refusal).
    static bool testPlatformAllowed;
    /// Forgets the run, the modules and the platform layer (the engine's
    /// reset calls it, so each test starts without an SDK).
    static void Reset();

private:
    inline static bool _hasRun = false;
    inline static std::vector<std::string> _modules;
    inline static const std::string _sdkversion = "1.02.000";
    // The module manager and the platform layer live in GameSDK.cpp.
};

}  // namespace game
