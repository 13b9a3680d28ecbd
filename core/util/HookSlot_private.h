#pragma once

#include <memory>
#include <utility>

namespace game::detail {

/// The installed implementation of a hook interface, with a neutral stand-in
/// while none is installed. Main thread only.
template <class Hook, class Neutral>
class HookSlot {
public:
    static void Install(std::shared_ptr<Hook> hook) { Installed() = std::move(hook); }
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

}  // namespace game::detail
