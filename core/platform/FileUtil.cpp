/*
 * Wraps std::filesystem and binary streams for whole-file work: moving, copying, reading, writing,
 * deleting and unzipping. Failures surface in different ways: moves, copies and appends log what
 * they catch and return false, the reads and UnZipFile throw, and deletes run inside
 * Common::SafeCall. The writes meet in WriteBytes, and folder copies go through CopyTo file by
 * file.
 */
#include "core/platform/FileUtil.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/platform/Common.h"
#include "core/platform/Debuger.h"
#include "core/util/ZipTool.h"

namespace game::SDK::Scripts::Utils {
namespace {

namespace fs = std::filesystem;

void EnsureParentFolder(const fs::path& file) {
    // A bare name such as "a.txt" has no parent path, so there is nothing to create.
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
}

// Binary mode keeps newlines untranslated. The caller picks std::ios::app to keep the old content
// or std::ios::trunc to drop it; both create a missing file, so a caller that must not create one
// checks first.
void WriteBytes(const std::string& path, const char* data, std::size_t size, std::ios::openmode mode) {
    std::ofstream out(path, std::ios::binary | mode);
    if (!out) throw std::runtime_error("cannot open " + path + " for writing");
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

bool FileUtil::MoveTo(const std::string& srcPath, const std::string& desPath) {
    if (!fs::is_regular_file(srcPath)) return false;
    try {
        EnsureParentFolder(desPath);
        if (fs::exists(desPath)) fs::remove(desPath);
        // The error_code overload keeps a failed rename from throwing, so that the copy below gets
        // its turn. A failure of that copy does throw and ends in the catch.
        std::error_code ec;
        fs::rename(srcPath, desPath, ec);
        if (ec) {  // another file system: copy, then drop the source
            fs::copy_file(srcPath, desPath);
            fs::remove(srcPath);
        }
        return true;
    } catch (const std::exception& e) {
        Debuger::LogError(std::string("errpr ") + e.what());
        return false;
    }
}

bool FileUtil::CopyTo(const std::string& srcPath, const std::string& desPath, bool overwrite) {
    if (!fs::is_regular_file(srcPath)) return false;
    try {
        EnsureParentFolder(desPath);
        if (overwrite && fs::exists(desPath)) fs::remove(desPath);
        // An existing target gets here only without overwrite; it is kept, and the call still
        // counts as a success.
        if (fs::exists(desPath)) return true;
        fs::copy_file(srcPath, desPath);
        return true;
    } catch (const std::exception& e) {
        Debuger::LogError(std::string("errpr ") + e.what());
        return false;
    }
}

bool FileUtil::CopyToByDirectory(const std::string& srcPath, const std::string& desPath, bool overwrite,
                                 std::string_view postfixs, char split) {
    if (!fs::is_directory(srcPath)) {
        Debuger::LogError("源文件夹不存在");
        return false;
    }
    // With split '|', ".png|.jpg" is cut at index 4 into ".png" and ".jpg". An empty piece, as
    // from an empty postfixs, matches all files, since any text ends with an empty one.
    std::vector<std::string_view> suffixes;
    for (std::size_t start = 0;;) {
        const std::size_t end = postfixs.find(split, start);
        suffixes.push_back(
            postfixs.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Listed in full before the first copy, so files that copying adds to srcPath itself cannot
    // turn up in the iteration.
    std::vector<fs::path> files;
    try {
        for (const auto& item : fs::directory_iterator(srcPath))
            if (item.is_regular_file()) files.push_back(item.path());
    } catch (const std::exception& e) {
        Debuger::LogError(std::string("errpr ") + e.what());
        return false;
    }
    for (const fs::path& file : files) {
        const std::string text = file.string();
        for (std::string_view suffix : suffixes) {
            if (text.ends_with(suffix)) {
                // The target is joined as plain text, so desPath has to end with a separator:
                // "out/" and "a.png" give "out/a.png".
                CopyTo(text, desPath + file.filename().string(), overwrite);
                // One match is enough; with the suffixes ".b.png" and ".png" a file could
                // otherwise be copied twice.
                break;
            }
        }
    }
    // True means that the folder could be listed; the results of the single copies are not passed
    // on.
    return true;
}

std::string FileUtil::ReadFile(const std::string& path, bool writeBom) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("ReadFile Exception : readfile faild :cannot open " + path);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("ReadFile Exception : readfile faild :cannot read " + path);
    // The three bytes go without a look at their values, so writeBom is for files known to begin
    // with the mark. A shorter text becomes empty, as erase clamps its count.
    if (writeBom) text.erase(0, 3);
    return text;
}

std::vector<std::uint8_t> FileUtil::FileStreamReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return bytes;
}

bool FileUtil::WriteToFileAppend(const std::string& path, std::string_view content) {
    if (!fs::is_regular_file(path)) return false;
    try {
        WriteBytes(path, content.data(), content.size(), std::ios::app);
        return true;
    } catch (const std::exception& e) {
        Debuger::LogError(std::string("write file faild = ") + e.what());
        return false;
    }
}

void FileUtil::WriteToFile(const std::string& path, std::string_view content) {
    if (!fs::is_regular_file(path)) return;
    try {
        // The other overload logs a failed rewrite itself, so the catch here sees only other
        // errors, such as running out of memory.
        WriteToFile(path, std::vector<std::uint8_t>(content.begin(), content.end()));
    } catch (const std::exception& e) {
        Debuger::LogError(std::string("write file faild = ") + e.what());
    }
}

void FileUtil::WriteToFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const char* data = reinterpret_cast<const char*>(bytes.data());
    // Existence decides how a failure is reported: rewriting logs and returns, creating throws.
    // The write itself is the same in both branches.
    if (fs::exists(path)) {
        try {
            WriteBytes(path, data, bytes.size(), std::ios::trunc);
        } catch (const std::exception& e) {
            Debuger::LogError(std::string("append file faild = ") + e.what());
        }
        return;
    }
    try {
        WriteBytes(path, data, bytes.size(), std::ios::trunc);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("writeToFile Exception ") + e.what());
    }
}

void FileUtil::DeleteFile(const std::string& fullLocalPath) {
    Common::SafeCall([&] {
        if (fs::is_regular_file(fullLocalPath)) fs::remove(fullLocalPath);
    });
}

void FileUtil::DeleteDire(const std::string& fullLocalPath, bool recursive) {
    Common::SafeCall([&] {
        if (!fs::is_directory(fullLocalPath)) return;
        // Without recursive, fs::remove takes only an empty folder; a filled one makes it throw
        // and stays as it is.
        if (recursive)
            fs::remove_all(fullLocalPath);
        else
            fs::remove(fullLocalPath);
    });
}

bool FileUtil::HasBom(const std::vector<std::uint8_t>& buffer) {
    // Exactly three bytes do not count as a mark, so GetUTF8String returns a buffer holding the
    // mark alone unchanged.
    return buffer.size() > 3 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF;
}

std::string FileUtil::GetUTF8String(const std::vector<std::uint8_t>& buffer) {
    const std::size_t skip = HasBom(buffer) ? 3 : 0;
    return std::string(buffer.begin() + static_cast<std::ptrdiff_t>(skip), buffer.end());
}

void FileUtil::UnZipFile(const std::string& zipFilePath, const std::string& unZipDir, const std::string& dir) {
    const ZipTool::Result result =
        ZipTool::Extract(zipFilePath, unZipDir, [&dir](const ZipTool::Entry& entry) -> std::string {
            const fs::path name(entry.name);
            // The folder part of "a/b/" is "a/b", as of "a/b/c.txt".
            const std::string folder = name.parent_path().generic_string();
            // An empty answer leaves the entry out: "readme.txt" at the top level has no folder
            // part.
            if (folder.empty()) return {};
            // dir is looked for anywhere in the folder text, not as a whole path part: "res" takes
            // "a/res/x.txt" and also "fresh/x.txt".
            if (!dir.empty() && folder.find(dir) == std::string::npos) return {};
            return entry.isDirectory ? folder : entry.name;
        });
    // Logged before the overall result is judged, so refused entries show even when the extraction
    // failed.
    for (const std::string& name : result.refused)
        Debuger::LogError("unzip refused entry outside the target folder: " + name);
    if (!result.ok) throw std::runtime_error("unzip " + zipFilePath + " failed: " + result.error);
}

std::string FileUtil::GetLastDirectoryPath(std::string_view path) {
    // The backslash counts only where the platform prefers it. "a/b/c" gives "c", "a/b/" gives an
    // empty text, and a path with no separator comes back whole.
    const std::size_t cut = path.find_last_of(fs::path::preferred_separator == '/' ? "/" : "/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace game::SDK::Scripts::Utils
