#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One file of a version list: its name relative to the content folder, its
/// size, its SHA-256 digest and the pack it belongs to (0: the base content).
struct BundleFile {
    std::string name;
    std::int64_t size = 0;
    std::string sha256;
    int pack = 0;

    bool SameContent(const BundleFile& other) const { return size == other.size && sha256 == other.sha256; }
};

/// A version list ("ver", "vercdn") or the local file record ("res"):
/// {"version": 3, "files": [{"name", "size", "sha256", "pack"}]} (docs/bundles.md).
struct BundleVersionList {
    int version = 0;
    std::vector<BundleFile> files;

    /// The entry of that name, or null.
    const BundleFile* Find(std::string_view name) const;
    /// Adds or replaces the entry of the same name.
    void Put(const BundleFile& file);
    void Remove(std::string_view name);

    /// Parses list text. Broken text is logged naming `source` and gives none;
    /// an entry with an unsafe name or a bad size or digest is logged and left out.
    static std::optional<BundleVersionList> Parse(std::string_view text, const std::string& source);
    /// Reads and parses a file; none (not logged) when the file is missing.
    static std::optional<BundleVersionList> Load(const std::filesystem::path& file);
    std::string ToJson() const;
    /// Writes the file through a temporary file; false on failure.
    bool Save(const std::filesystem::path& file) const;
};

}  // namespace game
