#pragma once

#include <string>

#include "core/platform/AtomicEvent.h"

namespace game::SDK::Scripts::Utils {

/// The SDK's key-value facade: raises "GET" and "SET" requests to the
/// handler the SDK host binds to the preference store.
class Prefs {
public:
    using Handler =
        engine::Delegate<std::string(const std::string& type, const std::string& key, const std::string& value)>;

    /// Subscribers; add and remove are safe from any thread.
    inline static AtomicEvent<std::string(const std::string&, const std::string&, const std::string&)> PrefsEvent;

    /// Raises ("SET", key, value); nothing without a handler.
    static void SetItem(const std::string& key, const std::string& value);
    /// The last handler's answer to ("GET", key, value); `value` without a handler.
    static std::string GetItem(const std::string& key, const std::string& value);
};

}  // namespace game::SDK::Scripts::Utils
