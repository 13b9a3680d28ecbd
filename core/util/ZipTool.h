#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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

    /// An extraction done one entry at a time (the archive stays open until
    /// it is destroyed). The same rules as Extract.
    class Extraction {
    public:
        Extraction(const std::filesystem::path& zipPath, std::filesystem::path targetDir, Placement place);
        ~Extraction();
        Extraction(const Extraction&) = delete;
        Extraction& operator=(const Extraction&) = delete;

        /// Extracts the next entry; false once there is none left or it failed
        /// (then `result()` is final).
        bool Step();
        bool done() const { return done_; }
        const Result& result() const { return result_; }

    private:
        struct Archive;
        std::unique_ptr<Archive> archive_;
        std::filesystem::path targetDir_;
        Placement place_;
        std::int64_t next_ = 0;
        std::int64_t count_ = 0;
        bool done_ = false;
        Result result_;
    };

    /// Extracts the placed entries of `zipPath` under `targetDir`, copying in
    /// blocks of 2048 bytes. Stops at the first read or write failure. An
    /// entry placed outside the target ("..", an absolute path, a drive or a
    /// backslash form), or whose place goes through a symbolic link already
    /// under the target, is not written and is listed in `refused`.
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
