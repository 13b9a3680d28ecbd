#pragma once

#include <optional>
#include <string>

namespace game {

/// AES text encryption for Lua: CBC mode with PKCS#7 padding over UTF-8
/// bytes, cipher text as Base64. Keys of 16, 24 or 32 bytes, IVs of 16.
class LAES {
public:
    /// The default key and IV: settings read on first use from the members
    /// "aesKey" and "aesIV" of the configuration resource "AppConfig/AppConfig"
    /// (or set by the start-up or a test). Never logged; Lua never sees them.
    static void SetDefaults(std::string key, std::string iv);

    /// Base64 cipher text; none for no content or any failure (a bad key or
    /// IV size, no default configured).
    static std::optional<std::string> Encrypt(const std::optional<std::string>& content,
                                              const std::optional<std::string>& key = std::nullopt,
                                              const std::optional<std::string>& iv = std::nullopt);
    /// The plain text; none for no content or a failed decryption (wrong
    /// key, bad padding). Text that is not Base64 sets `notBase64` (Lua raises it).
    static std::optional<std::string> Decrypt(const std::optional<std::string>& content,
                                              const std::optional<std::string>& key = std::nullopt,
                                              const std::optional<std::string>& iv = std::nullopt,
                                              bool* notBase64 = nullptr);
};

}  // namespace game
