#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::Core {

enum class SearchOption { TopDirectoryOnly, AllDirectories };

/// File and folder operations. Unless noted, a failure is written as an
/// error line through LogCtrl and answered with false, none, 0 or empty.
class FileTool {
public:
    static bool IsExistDirectory(const std::string& path);
    static bool IsExistFile(const std::string& path);
    /// True when the path contains "://".
    static bool IsAbsolutePath(std::string_view path);

    static void DeleteFile(const std::string& path);
    /// False for a missing folder; deletes the files directly in it, then the
    /// folder (with its sub-folders when recursive).
    static bool DeleteDirectory(const std::string& path, bool recursive);

    /// The single-path form for each path, concatenated.
    static std::vector<std::string> GetAllFilePaths(const std::vector<std::string>& paths, std::string_view pattern,
                                                    SearchOption option);
    /// A file: [path] when the pattern is "*" or the path contains it. A folder:
    /// its files matching the pattern ('*' and '?'; several joined by "|",
    /// results per pattern in turn), sorted by path. Else empty.
    static std::vector<std::string> GetAllFilePaths(const std::string& path, std::string_view pattern,
                                                    SearchOption option);

    static std::optional<std::filesystem::directory_entry> GetFileInfo(const std::string& path);
    /// The length of an existing file, else 0.
    static std::int64_t GetFileSize(const std::string& path);

    /// Appends or replaces the file, making its folder; false with the error
    /// line "FileTool.writeBytesToFile(),args Error" for an empty path.
    static bool WriteBytesToFile(const std::string& path, std::span<const std::uint8_t> bytes, bool append);
    /// Makes the folder part of the path when it is not empty and missing and
    /// returns it; none otherwise. Failures throw std::filesystem_error.
    static std::optional<std::filesystem::directory_entry> CreateDirectory(const std::string& path);
    /// The file's bytes; none for a missing file (an empty path also writes
    /// "FileTool.readBytesFromFile(),args Error").
    static std::optional<std::vector<std::uint8_t>> ReadBytesFromFile(const std::string& path);
    /// Writes UTF-8 text, making the folder; an empty path or text writes the
    /// error line "FileTool.WriteAllText(),args Error" and still tries. A
    /// failure is false without a log line.
    static bool WriteAllText(const std::string& path, std::string_view text, bool append);
    /// The file's text; none for a missing file (an empty path also writes
    /// "FileTool.readAllText(),args Error").
    static std::optional<std::string> ReadAllText(const std::string& path);

    /// Copy with both paths made absolute, the target's folder made.
    static bool CopyFullPath(const std::string& source, const std::string& target, bool overwrite);
    /// Copies an existing source file, making the target's folder; with
    /// overwrite false an existing target is a failure.
    static bool Copy(const std::string& source, const std::string& target, bool overwrite);
    /// Moves a folder, or else a file, when the source exists.
    static bool Move(const std::string& source, const std::string& target);

    /// Renames every "*." + oldExt file of the tree to newExt (an existing file
    /// of the new name goes first). Failures throw.
    static void ReplaceExt(const std::string& root, const std::string& oldExt, const std::string& newExt);
    /// Moves the source tree into the target; a file already there is kept
    /// as name + ".bak" (replacing an older backup). The emptied source folder
    /// is deleted. Failures throw.
    static void MoveFolderTo(const std::string& source, const std::string& target);
    /// Copies the source tree into the target; a file already there throws
    /// std::filesystem_error and ends the copy.
    static void CopyFolderTo(const std::string& source, const std::string& target);
};

}  // namespace game::Core
