#pragma once

#include <filesystem>
#include <string>

namespace test {

/// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    /// Writes `text` to `relative` (creating folders) and returns the full path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

/// tests/fixtures of the source tree.
std::filesystem::path FixturesDir();
/// The shipped content/ folder of the source tree.
std::filesystem::path ContentDir();
std::string ReadFile(const std::filesystem::path& path);

}  // namespace test
