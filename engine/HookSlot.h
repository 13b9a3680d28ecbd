#pragma once

#include <memory>
#include <utility>

namespace engine {

/// How a lower layer calls into a layer above it: the lower layer declares
/// the interface `Hook` and a `Neutral` implementation that answers while
/// nothing is installed; the upper layer installs its implementation once at
/// start-up. Main thread only.
template <class Hook, class Neutral = Hook>
class HookSlot {
public:
    /// Installs `hook`; null puts the neutral one back (tests reset this way).
    static void Install(std::shared_ptr<Hook> hook) { Installed() = std::move(hook); }
    /// The installed hook, else the neutral one. Valid until the next Install.
    static Hook& Current() {
        static Neutral neutral;
        if (const auto& hook = Installed()) return *hook;
        return neutral;
    }

private:
    static std::shared_ptr<Hook>& Installed() {
        static std::shared_ptr<Hook> hook;
        return hook;
    }
};

}  // namespace engine
