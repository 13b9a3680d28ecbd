#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// File helpers of the bundle system: SHA-256 digests and Ed25519 signatures
/// of version lists. Names from a server are checked by engine::PathRule.
class BundleFiles {
public:
    /// Lower-case hex SHA-256 of the bytes.
    static std::string Sha256(std::span<const std::uint8_t> bytes);
    static std::string Sha256(std::string_view text);
    /// Lower-case hex SHA-256 of a file; none when it cannot be read.
    static std::optional<std::string> Sha256File(const std::filesystem::path& file);

    /// True when `signatureHex` is a valid Ed25519 signature of `message`
    /// under the PEM public key. A malformed key or signature is false.
    static bool VerifySignature(std::string_view message, std::string_view signatureHex, std::string_view publicKeyPem);
    /// The hex Ed25519 signature of `message` with the PEM private key; empty
    /// when the key cannot be used.
    static std::string Sign(std::string_view message, std::string_view privateKeyPem);

    /// The whole file; none when it is absent, and none with an error logged
    /// when it is a folder or cannot be read.
    static std::optional<std::string> ReadText(const std::filesystem::path& file);
    /// Writes a temporary file of its own beside `file` and renames it over `file`
    /// (making the folder), so a reader sees the old text or the new one whole;
    /// false on failure, with the temporary file removed.
    static bool WriteTextAtomic(const std::filesystem::path& file, std::string_view text);
    /// "1.5MB", "12.0KB", "300B": a size for the progress line.
    static std::string DisplaySize(std::uint64_t bytes);
};

}  // namespace game
