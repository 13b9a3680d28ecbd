#pragma once

#include <optional>
#include <string>

namespace game {

/// Protected storage for login secrets: "credentials.json" in the persistent
/// data folder, each value encrypted with AES-256-GCM under its name, with a
/// key kept in "credential.key" beside it (made on first use, readable by
/// the owner only). Failures are logged and answered neutrally.
class CredentialStore {
public:
    /// Encrypts and stores `value` under `name`; false when it could not be written.
    static bool Set(const std::string& name, const std::string& value);
    /// The clear value stored under `name`; nothing when absent, unreadable or
    /// failing its check.
    static std::optional<std::string> Get(const std::string& name);
    /// Forgets `name`.
    static void Remove(const std::string& name);
};

}  // namespace game
