#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::lua {

/// Where scripts' sources come from: asset bundles (through a reader the
/// host installs) or files found along search patterns such as
/// "/data/Lua/?.lua". What a LuaState's source reader calls. Main thread only.
class SourceLoader {
public:
    /// Reads a script from the bundles by the requested name; nothing when missing.
    using BundleReader = std::function<std::optional<std::string>(const std::string& fileName)>;

    /// Load sources through the bundle reader instead of the search paths.
    bool beZip = false;
    /// Source files carry the extra suffix ".bytes".
    bool bBytes = false;
    /// File patterns in search order: a folder, "/", the placeholder "?" and ".lua".
    std::vector<std::string> searchPaths;

    void SetBundleReader(BundleReader reader);

    /// Adds `folder` + "/?.lua" (with "\" turned into "/") unless it is listed already.
    void AddSearchPath(std::string_view folder);
    /// Adds `root` and then every folder below it, depth first, each folder
    /// before its own sub-folders, siblings by name.
    void AddSearchPathTree(const std::string& root);

    /// The file a script name resolves to: a rooted path as given (".lua" and,
    /// with bBytes, ".bytes" appended; not checked), else the first existing
    /// candidate of the search patterns; empty when none (or for no name).
    std::string FindFile(std::string_view fileName) const;
    /// The script's bytes: from the bundle reader with beZip, else from the
    /// file FindFile gives; nothing when missing.
    std::optional<std::string> ReadFile(const std::string& fileName) const;

private:
    BundleReader bundleReader_;
};

}  // namespace engine::lua
