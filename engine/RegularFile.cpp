/*
 * Reads a whole file into a string through one descriptor. The type and size checks use fstat on
 * that open descriptor, so they describe the very file that is then read, even if the path is
 * replaced meanwhile. Each failure sets the problem text and returns none.
 */
#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Closes the descriptor on every return path; -1 means nothing was opened.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads errno, so call it right after the failing call, before another one can overwrite it.
std::string Why(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> RegularFile::Read(const std::filesystem::path& file, std::uint64_t maxBytes,
                                             std::string& problem) {
    Fd in;
    // Without O_NONBLOCK the open of a named pipe waits for a writer.
    in.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            problem = "does not exist";
        } else if (errno == ENXIO) {
            problem = "is not a regular file";
        } else {
            problem = Why("cannot be opened");
        }
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) {
        problem = Why("cannot be read");
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        problem = "is a folder";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxBytes) {
        problem = "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    // A file that grows while it is read stops at the size it had.
    while (got < text.size()) {
        const ssize_t n = ::read(in.fd, text.data() + got, text.size() - got);
        // A signal interrupted the read before it delivered anything; the same range is asked for
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = Why("cannot be read");
            return std::nullopt;
        }
        // End of file before the expected size means the file shrank; resize then cuts off the
        // unread zero bytes.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

}  // namespace engine
