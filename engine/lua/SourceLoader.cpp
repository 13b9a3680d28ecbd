/*
 * Turns script names into the bytes of their sources, through an installed reader or from files.
 * Folders become patterns in searchPaths, FindFile puts the name into them one by one, and
 * ReadFile loads the first match. Folders therefore have to be added before the reads that need
 * them, and their order decides which of two scripts with the same name wins.
 */
#include "engine/lua/SourceLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace engine::lua {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLuaSuffix = ".lua";
constexpr std::string_view kBytesSuffix = ".bytes";

std::string Slashed(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool IsRegularFile(const std::string& path) {
    // With the error code a failed query counts as not a file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void AddTree(SourceLoader& loader, const fs::path& folder) {
    loader.AddSearchPath(folder.string());
    std::vector<fs::path> children;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so one entry that cannot be examined is skipped without ending the
        // listing.
        std::error_code typeError;
        if (it->is_directory(typeError)) children.push_back(it->path());
    }
    // Sub-folders found before the error are still added.
    if (ec) Debug::LogError("Lua: cannot list source folder " + folder.string() + ": " + ec.message());
    // The file system lists in no fixed order; by name, a script resolves
    // the same way on every device.
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) AddTree(loader, child);
}

}  // namespace

void SourceLoader::SetBundleReader(BundleReader reader) {
    bundleReader_ = std::move(reader);
}

void SourceLoader::AddSearchPath(std::string_view folder) {
    std::string pattern = Slashed(folder);
    // An empty folder gets no slash and gives "?.lua", relative to the working directory.
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    pattern += "?.lua";
    if (std::find(searchPaths.begin(), searchPaths.end(), pattern) == searchPaths.end()) {
        searchPaths.push_back(std::move(pattern));
    }
}

void SourceLoader::AddSearchPathTree(const std::string& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Debug::LogError("Lua: source folder " + root + " does not exist");
        return;
    }
    AddTree(*this, fs::path(root));
}

std::string SourceLoader::FindFile(std::string_view fileName) const {
    if (fileName.empty()) return {};
    std::string name(fileName);
    if (fs::path(name).is_absolute()) {
        if (!name.ends_with(kLuaSuffix)) name += kLuaSuffix;
        if (bBytes) name += kBytesSuffix;
        return name;
    }
    // The patterns bring their own ".lua", so "ui/main.lua" and "ui/main" both become
    // "/data/Lua/ui/main.lua" under "/data/Lua/?.lua".
    if (name.ends_with(kLuaSuffix)) name.resize(name.size() - kLuaSuffix.size());
    for (const std::string& pattern : searchPaths) {
        std::string candidate = pattern;
        if (size_t mark = candidate.find('?'); mark != std::string::npos) candidate.replace(mark, 1, name);
        if (bBytes) candidate += kBytesSuffix;
        if (IsRegularFile(candidate)) return candidate;
    }
    return {};
}

std::optional<std::string> SourceLoader::ReadFile(const std::string& fileName) const {
    if (beZip) {
        if (!bundleReader_) {
            Debug::LogError("Lua: no bundle reader installed; cannot read " + fileName);
            return std::nullopt;
        }
        // The name goes to the reader as requested; no suffix is added or removed.
        return bundleReader_(fileName);
    }
    std::string path = FindFile(fileName);
    if (path.empty()) return std::nullopt;
    // Binary mode keeps line ends and zero bytes as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace engine::lua
