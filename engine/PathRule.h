#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// The one rule for relative paths and names that come from outside (content
/// files, servers, scripts) before they are joined to a folder. Each caller
/// picks the form it accepts: a relative path or a plain file name.
class PathRule {
public:
    /// True for a '/'-separated path that stays inside the folder it is
    /// joined to: not empty, no leading '/', no backslash, no colon (drive or
    /// stream), no ".." anywhere, no empty or "." segment, no control byte.
    static bool IsSafeRelativePath(std::string_view path);
    /// True for one such segment: a safe relative path without '/'.
    static bool IsPlainFileName(std::string_view name);
    /// True when `path` (absolute, or relative to the working folder) names
    /// `folder` or a place under it once both are resolved (symbolic links
    /// of the parts that exist followed). False when either cannot be resolved.
    static bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);
};

}  // namespace engine
