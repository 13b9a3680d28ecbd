/*
 * Decides by text alone whether a relative path or name may be joined to a folder, and by
 * resolving real paths whether a location lies inside one. The text checks do not touch the disk,
 * so they also work for files that do not exist yet.
 */
#include "engine/PathRule.h"

namespace engine {

// ".." is refused anywhere, not only as a whole segment, and so is ':',
// because some file systems read "a..", "C:x" or "a:b" as something else.
bool PathRule::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.find("..") != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound includes path.size() so that a trailing slash is seen: "a/" gives the segment "a"
    // and then an empty one, which is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == ".") return false;
        for (char c : segment) {
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
            // and would be refused as control bytes.
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
        }
        start = end + 1;
    }
    return true;
}

bool PathRule::IsPlainFileName(std::string_view name) {
    return name.find('/') == std::string_view::npos && IsSafeRelativePath(name);
}

bool PathRule::IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (path.empty() || folder.empty()) return false;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return false;
    const fs::path relative = target.lexically_relative(base);
    // Whole path elements are compared: from /data, /data/a gives "a" and /data2 gives "../data2",
    // which a plain prefix test would accept. The folder itself gives ".".
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace engine
