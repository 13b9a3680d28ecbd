#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

/// A small key-value text store in the file persistent data folder +
/// "/User/{name}.bytes": one length-prefixed string holding the entries as
/// key:value joined by ','. Main thread only.
class LocalUserInfo {
public:
    /// Reads the file (created when missing). The first value of a key found
    /// twice wins; a piece without exactly one ':' is skipped. A name that is
    /// not a plain file name is refused (logged) and the store stays empty.
    explicit LocalUserInfo(const std::string& name);

    /// The value, or an empty text when the key is absent.
    std::string GetValue(const std::string& key) const;
    /// Replaces or adds; a key or value holding ',' or ':' would not read back,
    /// so it is refused (logged).
    void SetValue(const std::string& key, const std::string& value);
    /// Writes the entries, in the order they were added, with their length.
    void Save();
    /// Forgets every entry (the file keeps them until Save).
    void Clear();

    const std::string& Path() const { return path_; }

private:
    std::string path_;  // empty when the name was refused
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace game
