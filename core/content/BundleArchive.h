#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

/// An asset bundle on disk: a zip archive whose entries are named by asset
/// path. Entries are read into memory by exact name (nothing is extracted to
/// disk, so no entry name ever becomes a file path).
class BundleArchive {
public:
    /// The bytes of the entry `name`; none with `error` set when the archive
    /// cannot be read, holds no such entry, or the entry declares more bytes
    /// than its compressed data (or a 256 MB cap) allows.
    static std::optional<std::vector<std::uint8_t>> ReadEntry(const std::filesystem::path& archive,
                                                              const std::string& name, std::string& error);

    /// Writes a new archive (replacing one) with the entries in the order
    /// given, compressed, every time stamp fixed, so that the same entries
    /// always give the same bytes. False with `error` set on failure.
    static bool Write(const std::filesystem::path& archive,
                      const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries,
                      std::string& error);
};

}  // namespace game
