/*
 * Wraps std::filesystem and file streams for listing, reading, writing, copying, moving and
 * deleting files. The helpers in the unnamed namespace do the shared work and throw on trouble;
 * many public methods catch that, log it and return a neutral value, while CreateDirectory,
 * ReplaceExt, MoveFolderTo and CopyFolderTo let exceptions reach the caller. No state is kept
 * between calls. Operations of several steps are not atomic: a failure midway leaves the steps
 * already taken in place.
 */
#include "core/util/FileTool.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/log/LogCtrl.h"

namespace game::Core {
namespace {

namespace fs = std::filesystem;

void LogFailure(const std::exception& e) {
    LogCtrl::LogError(LogCtrl::Value(e.what()));
}

// A search pattern of '*' (any run) and '?' (one character) against a file name.
bool Matches(std::string_view pattern, std::string_view name) {
    // star remembers the latest '*' and mark the name position where its run ends; on a mismatch
    // the run grows by one character and matching resumes after the star. For "*.txt" and
    // "a.b.txt" the '.' matches at index 1, 'b' then fails against 't', and the run grows until
    // the last ".txt" fits.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so the pattern must be too, apart from trailing stars: "a*"
    // matches "a", "a?" does not.
    return p == pattern.size();
}

std::vector<std::string> FilesMatching(const fs::path& folder, std::string_view pattern, SearchOption option) {
    std::vector<std::string> out;
    auto take = [&](const fs::directory_entry& item) {
        if (item.is_regular_file() && Matches(pattern, item.path().filename().string()))
            out.push_back(item.path().string());
    };
    if (option == SearchOption::AllDirectories) {
        for (const auto& item : fs::recursive_directory_iterator(folder)) take(item);
    } else {
        for (const auto& item : fs::directory_iterator(folder)) take(item);
    }
    // Directory iteration order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

void WriteFile(const std::string& path, const char* data, std::size_t size, bool append) {
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    // Binary mode keeps line endings exactly as given. Without append the old content is gone as
    // soon as the file opens, even if the write then fails.
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!out) throw std::runtime_error("cannot open " + path + " for writing");
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path);
}

template <class Container>
std::optional<Container> ReadWhole(const std::string& path) {
    // A missing path or a folder gives none without an exception, so callers log nothing for it.
    if (!fs::is_regular_file(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    Container data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return data;
}

}  // namespace

bool FileTool::IsExistDirectory(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a failed query into false instead of an exception.
    return fs::is_directory(path, ec);
}

bool FileTool::IsExistFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileTool::IsAbsolutePath(std::string_view path) {
    return path.find("://") != std::string_view::npos;
}

void FileTool::DeleteFile(const std::string& path) {
    try {
        if (fs::is_regular_file(path)) fs::remove(path);
    } catch (const std::exception& e) {
        LogFailure(e);
    }
}

bool FileTool::DeleteDirectory(const std::string& path, bool recursive) {
    try {
        if (!fs::is_directory(path)) return false;
        // Paths are gathered first, because it is unspecified whether a running iterator still
        // sees entries removed during the walk.
        std::vector<fs::path> files;
        for (const auto& item : fs::directory_iterator(path))
            if (!item.is_directory()) files.push_back(item.path());
        for (const fs::path& file : files) fs::remove(file);
        // The direct files are already deleted at this point, so a false answer caused by
        // remaining sub-folders does not mean the folder is untouched.
        if (recursive)
            fs::remove_all(path);
        else
            fs::remove(path);  // fails while sub-folders remain
        return true;
    } catch (const std::exception& e) {
        LogFailure(e);
        return false;
    }
}

std::vector<std::string> FileTool::GetAllFilePaths(const std::vector<std::string>& paths, std::string_view pattern,
                                                   SearchOption option) {
    std::vector<std::string> out;
    for (const std::string& path : paths) {
        // The single-path form catches its own exceptions, so a path that fails adds nothing and
        // the rest are still listed. Overlapping paths can list a file twice.
        std::vector<std::string> part = GetAllFilePaths(path, pattern, option);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<std::string> FileTool::GetAllFilePaths(const std::string& path, std::string_view pattern,
                                                   SearchOption option) {
    try {
        if (fs::is_regular_file(path)) {
            // For a file the pattern is a plain substring of the whole path, not a wildcard:
            // ".lua" accepts "a/b.lua", but "*.lua" does not.
            if (pattern == "*" || path.find(pattern) != std::string::npos) return {path};
            return {};
        }
        if (!fs::is_directory(path)) return {};
        std::vector<std::string> out;
        // "*.png|*.jpg" gives start 0 with bar 5, then start 6 with no bar, where substr takes the
        // rest. Sorting holds within one part only, and a file that matches two parts appears
        // twice.
        for (std::size_t start = 0;;) {
            const std::size_t bar = pattern.find('|', start);
            const std::string_view one = pattern.substr(start, bar == std::string_view::npos ? bar : bar - start);
            std::vector<std::string> part = FilesMatching(path, one, option);
            out.insert(out.end(), part.begin(), part.end());
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        return out;
    } catch (const std::exception& e) {
        // Results of earlier patterns are dropped as well when a later one throws.
        LogFailure(e);
        return {};
    }
}

std::optional<fs::directory_entry> FileTool::GetFileInfo(const std::string& path) {
    try {
        return fs::directory_entry(path);
    } catch (const std::exception& e) {
        LogFailure(e);
        return std::nullopt;
    }
}

std::int64_t FileTool::GetFileSize(const std::string& path) {
    try {
        // An empty file, a missing one and a failure all answer 0.
        if (!fs::is_regular_file(path)) return 0;
        return static_cast<std::int64_t>(fs::file_size(path));
    } catch (const std::exception& e) {
        LogFailure(e);
        return 0;
    }
}

bool FileTool::WriteBytesToFile(const std::string& path, std::span<const std::uint8_t> bytes, bool append) {
    // An empty path ends the call, unlike in WriteAllText. An empty span is allowed and, without
    // append, leaves an empty file.
    if (path.empty()) {
        LogCtrl::LogError(LogCtrl::Value("FileTool.writeBytesToFile(),args Error"));
        return false;
    }
    try {
        WriteFile(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), append);
        return true;
    } catch (const std::exception& e) {
        LogFailure(e);
        return false;
    }
}

std::optional<fs::directory_entry> FileTool::CreateDirectory(const std::string& path) {
    // Only the parent part counts: "a/b/c.txt" makes "a/b", while "a/b" makes just "a". A trailing
    // slash, as in "a/b/", makes the whole path.
    const fs::path folder = fs::path(path).parent_path();
    if (folder.empty() || fs::exists(folder)) return std::nullopt;
    fs::create_directories(folder);
    return fs::directory_entry(folder);
}

std::optional<std::vector<std::uint8_t>> FileTool::ReadBytesFromFile(const std::string& path) {
    if (path.empty()) LogCtrl::LogError(LogCtrl::Value("FileTool.readBytesFromFile(),args Error"));
    try {
        return ReadWhole<std::vector<std::uint8_t>>(path);
    } catch (const std::exception& e) {
        LogFailure(e);
        return std::nullopt;
    }
}

bool FileTool::WriteAllText(const std::string& path, std::string_view text, bool append) {
    // Empty text is still passed on after the log line, so without append it empties an existing
    // file.
    if (path.empty() || text.empty()) LogCtrl::LogError(LogCtrl::Value("FileTool.WriteAllText(),args Error"));
    try {
        WriteFile(path, text.data(), text.size(), append);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> FileTool::ReadAllText(const std::string& path) {
    if (path.empty()) LogCtrl::LogError(LogCtrl::Value("FileTool.readAllText(),args Error"));
    try {
        return ReadWhole<std::string>(path);
    } catch (const std::exception& e) {
        LogFailure(e);
        return std::nullopt;
    }
}

bool FileTool::CopyFullPath(const std::string& source, const std::string& target, bool overwrite) {
    try {
        // Relative paths are resolved against the current directory. Copy handles its own
        // failures, so the catch here serves the path conversion.
        return Copy(fs::absolute(source).string(), fs::absolute(target).string(), overwrite);
    } catch (const std::exception& e) {
        LogFailure(e);
        return false;
    }
}

bool FileTool::Copy(const std::string& source, const std::string& target, bool overwrite) {
    try {
        const fs::path to(target);
        if (to.has_parent_path()) fs::create_directories(to.parent_path());
        // A source that is missing or is a folder is skipped and still answers true, so true does
        // not prove that a file was copied.
        if (fs::is_regular_file(source))
            fs::copy_file(source, to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
        return true;
    } catch (const std::exception& e) {
        LogFailure(e);
        return false;
    }
}

bool FileTool::Move(const std::string& source, const std::string& target) {
    try {
        // A rename does not make the target's folder, so a missing one ends as false. A missing
        // source answers true.
        if (fs::exists(source)) fs::rename(source, target);
        return true;
    } catch (const std::exception& e) {
        LogFailure(e);
        return false;
    }
}

void FileTool::ReplaceExt(const std::string& root, const std::string& oldExt, const std::string& newExt) {
    // Written on every call before any work starts; it does not signal a failure.
    LogCtrl::LogError(LogCtrl::Value("FileTool.replaceExt,root=" + root + ",old=" + oldExt + ",news=" + newExt));
    // The list is complete before the first rename, so the walk is not disturbed. Extensions come
    // without the dot, which replace_extension adds: "txt" to "bytes" turns "a.txt" into
    // "a.bytes".
    for (const std::string& file : FilesMatching(root, "*." + oldExt, SearchOption::AllDirectories)) {
        fs::path renamed(file);
        renamed.replace_extension(newExt);
        if (fs::exists(renamed)) fs::remove(renamed);
        fs::rename(file, renamed);
    }
}

void FileTool::MoveFolderTo(const std::string& source, const std::string& target) {
    fs::create_directories(target);
    // Entries are collected before anything moves, so the renames cannot affect the iteration.
    std::vector<fs::path> files, folders;
    for (const auto& item : fs::directory_iterator(source))
        (item.is_directory() ? folders : files).push_back(item.path());
    for (const fs::path& file : files) {
        const fs::path destination = fs::path(target) / file.filename();
        if (fs::exists(destination)) {
            const fs::path backup = destination.string() + ".bak";
            // The order matters: the old backup goes, the existing file takes its name, and only
            // then does the moved file take the freed place.
            if (fs::exists(backup)) fs::remove(backup);
            fs::rename(destination, backup);
        }
        fs::rename(file, destination);
    }
    for (const fs::path& folder : folders)
        MoveFolderTo(folder.string(), (fs::path(target) / folder.filename()).string());
    // The recursive calls have removed the emptied sub-folders by now; a folder that still holds
    // something is kept.
    if (fs::is_empty(source)) fs::remove(source);
}

void FileTool::CopyFolderTo(const std::string& source, const std::string& target) {
    fs::create_directories(target);
    // Files copied before a throw stay in the target, so a retry into the same target stops at the
    // first of them it meets.
    for (const auto& item : fs::directory_iterator(source)) {
        const fs::path destination = fs::path(target) / item.path().filename();
        if (item.is_directory())
            CopyFolderTo(item.path().string(), destination.string());
        else
            fs::copy_file(item.path(), destination);  // an existing file throws
    }
}

}  // namespace game::Core
