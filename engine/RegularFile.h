#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// Whole reads of files that come from outside: only a regular file is read
/// (it is opened without blocking, so a named pipe cannot hold the caller,
/// and checked after the open), and only up to a size given by the caller,
/// checked before reading.
class RegularFile {
public:
    /// The file's bytes, or none with `problem` set ("is a folder", "is not a
    /// regular file", "holds N bytes, more than the M allowed", "cannot be
    /// read: ..."); a file that does not exist gives "does not exist".
    static std::optional<std::string> Read(const std::filesystem::path& file, std::uint64_t maxBytes,
                                           std::string& problem);
};

}  // namespace engine
