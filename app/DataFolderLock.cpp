/*
 * Claims a folder through an flock on an open file, so the claim lasts as long as the descriptor
 * in fd_.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace game {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& problem) {
    const std::filesystem::path file = folder / "player.lock";
    // O_CLOEXEC keeps the lock from passing to programs this process starts; O_NOFOLLOW refuses a
    // symbolic link in the file's place.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        problem = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        problem = error == EWOULDBLOCK ? "the data folder '" + folder.string() + "' is in use by another player"
                                       : "cannot lock " + file.string() + ": " + std::strerror(error);
        return false;
    }
    // An earlier claim is given up only once the new one holds.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace game
