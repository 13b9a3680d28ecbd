#pragma once

#include <filesystem>
#include <string>

namespace game {

/// Claims a data folder for this process: an exclusive lock on its "player.lock"
/// file, held until the object goes (the system drops it when the process dies).
class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the lock without waiting; false with `problem` set when another
    /// process holds it or the lock file cannot be opened.
    bool Acquire(const std::filesystem::path& folder, std::string& problem);

private:
    int fd_ = -1;
};

}  // namespace game
