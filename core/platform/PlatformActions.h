#pragma once

#include <memory>
#include <string>

namespace game {

/// Numbered requests to the native platform layer. The SDK layer installs its
/// implementation; until then a neutral one logs and drops each request.
class PlatformActions {
public:
    virtual ~PlatformActions() = default;
    /// Sends action `id` with its text; answers come back as platform results.
    virtual void DoAction(int id, const std::string& msg) = 0;

    /// Installs the SDK layer's implementation; null puts the neutral one back.
    static void Install(std::shared_ptr<PlatformActions> actions);
    /// The installed implementation, else the neutral one. Valid until the next Install.
    static PlatformActions& Current();
};

}  // namespace game
