#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game::SDK::Scripts::Utils {

/// The SDK's file helpers. "Error line" below means Debuger::LogError.
class FileUtil {
public:
    /// Moves a file, replacing desPath and making its folder; false when
    /// srcPath is missing or on failure (error line "errpr " + message).
    static bool MoveTo(const std::string& srcPath, const std::string& desPath);
    /// Copies a file, making desPath's folder; an existing desPath is deleted
    /// first with overwrite and otherwise left as it is (true, no copy).
    /// False when srcPath is missing or on failure ("errpr " + message).
    static bool CopyTo(const std::string& srcPath, const std::string& desPath, bool overwrite);
    /// CopyTo of each file directly in srcPath whose path ends with one of the
    /// suffixes of `postfixs` (cut at `split`) to desPath + its name; false
    /// with the error line "源文件夹不存在" when srcPath is not a folder.
    static bool CopyToByDirectory(const std::string& srcPath, const std::string& desPath, bool overwrite,
                                  std::string_view postfixs, char split);

    /// The file's text, skipping 3 mark bytes with writeBom; throws
    /// std::runtime_error "ReadFile Exception : readfile faild :" + message.
    static std::string ReadFile(const std::string& path, bool writeBom);
    /// The file's bytes; throws std::runtime_error when it cannot be read.
    static std::vector<std::uint8_t> FileStreamReadFile(const std::string& path);
    /// Appends to an existing file; false when it is missing or on failure
    /// (error line "write file faild = " + message).
    static bool WriteToFileAppend(const std::string& path, std::string_view content);
    /// Rewrites an existing file with the text; nothing when it is missing.
    static void WriteToFile(const std::string& path, std::string_view content);
    /// Rewrites an existing file (failure: error line "append file faild = ")
    /// or creates a new one (failure throws "writeToFile Exception " + message).
    static void WriteToFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    /// Deletes the file when it exists; failures are ignored.
    static void DeleteFile(const std::string& fullLocalPath);
    /// Deletes the folder (with its content when recursive) when it exists; failures are ignored.
    static void DeleteDire(const std::string& fullLocalPath, bool recursive);

    /// More than 3 bytes, the first three EF BB BF.
    static bool HasBom(const std::vector<std::uint8_t>& buffer);
    /// The bytes as text, without the mark when HasBom.
    static std::string GetUTF8String(const std::vector<std::uint8_t>& buffer);

    /// Extracts the entries whose folder part is not empty and, when dir is
    /// not empty, contains dir, to unZipDir + entry name. Entries that would
    /// leave unZipDir are refused with an error line. Throws std::runtime_error
    /// when the archive cannot be read or an entry cannot be written.
    static void UnZipFile(const std::string& zipFilePath, const std::string& unZipDir, const std::string& dir);

    /// The part after the last separator.
    static std::string GetLastDirectoryPath(std::string_view path);
};

}  // namespace game::SDK::Scripts::Utils
