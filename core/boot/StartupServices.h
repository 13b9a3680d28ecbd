#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/AlpTestInfo.h"

namespace engine {
class GameObject;
}

namespace game {

/// What start-up calls in the board, the SDK and the tools, which the core
/// cannot include. The SDK layer installs its implementation at boot; the
/// defaults below are the neutral answers (each step skipped).
class StartupServices {
public:
    using AlphaTestReply = std::function<void(const std::optional<AlpTestInfo>&)>;

    virtual ~StartupServices() = default;
    /// Loads the board's element table.
    virtual void LoadElementTable() {}
    virtual void InitSdk() {}
    virtual void HideFirstScene() {}
    virtual void SetGameVersion(const std::string& /*version*/) {}
    /// Calls `reply` exactly once; the neutral one at once with none.
    virtual void GetAlphaTest(AlphaTestReply reply) { reply(std::nullopt); }
    /// The device id the alpha test lists; the neutral one is the engine's.
    virtual std::string DeviceImei();
    /// Adds the SDK's HTTP manager to the framework object.
    virtual void AddHttpManager(engine::GameObject& /*framework*/) {}

    /// Installs the SDK layer's services; null puts the neutral ones back.
    static void Install(std::shared_ptr<StartupServices> services);
    /// The installed services, else the neutral ones. Valid until the next Install.
    static StartupServices& Current();
};

}  // namespace game
