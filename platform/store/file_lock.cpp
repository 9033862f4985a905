#include "file_lock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace store {
namespace {

// A change holds the lock for one read and one write of a file of a few hundred kB at most.
constexpr auto longestWait = std::chrono::seconds(10);
constexpr auto pollInterval = std::chrono::milliseconds(2);

// Waits for the lock by polling, so that the wait has an end.
bool lockWithin(int fd, std::chrono::steady_clock::duration wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace

std::string lockFileOf(std::string_view file) {
    const auto slash = file.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? "" : file.substr(0, slash + 1);
    const std::string_view name = file.substr(folder.size());
    return std::string(folder) + "." + std::string(name) + ".lock";
}

FileLock::FileLock(std::string_view file) {
    const std::string lockFile = lockFileOf(file);
    // Never through a link planted under the name; a FIFO there opens without blocking.
    const int fd =
        ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (lockWithin(fd, longestWait))
        fd_ = fd;
    else
        ::close(fd);
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_); // closing the only descriptor releases the lock
}

} // namespace store
