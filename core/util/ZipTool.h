#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Zip archives: the one extractor every unzip of the game goes through, and
/// the stored (uncompressed) archive of a folder tree.
class ZipTool {
public:
    struct Entry {
        /// The name as stored in the archive.
        std::string name;
        /// A folder entry (its name ends with a separator).
        bool isDirectory = false;
    };
    /// Where an entry goes: a '/'-separated path relative to the target
    /// folder, or empty to skip it. A folder entry makes that folder; a file
    /// entry is written there, its folders made first.
    using Placement = std::function<std::string(const Entry&)>;

    struct Result {
        /// The archive was read and every placed entry that is safe was written.
        bool ok = false;
        /// Why extraction stopped (when not ok).
        std::string error;
        /// Entries refused because their place would leave the target folder.
        std::vector<std::string> refused;
    };

    /// Extracts the placed entries of `zipPath` under `targetDir`, copying in
    /// blocks of 2048 bytes. Stops at the first read or write failure. An
    /// entry placed outside the target ("..", an absolute path, a drive or a
    /// backslash form) is not written and is listed in `refused`.
    static Result Extract(const std::filesystem::path& zipPath, const std::filesystem::path& targetDir,
                          const Placement& place);

    /// True when `relative` names a place inside the folder it is joined to
    /// (engine::PathRule, a folder entry may end in one '/').
    static bool IsSafeRelativePath(std::string_view relative);

    /// Writes every file of the `folder` tree into a new archive at `zipPath`
    /// (replacing one), named by its path relative to the folder, stored
    /// without compression. Throws std::runtime_error on failure.
    static void StoreFolder(const std::filesystem::path& folder, const std::filesystem::path& zipPath);
};

}  // namespace game
