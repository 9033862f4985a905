#include "local_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace audio::detail {

std::optional<LocalFile> LocalFile::open(const std::string& nativePath) {
    // Devices are not even opened (opening some has effects of its own); the descriptor is
    // checked again below, as the name may have changed hands in between.
    struct stat named {};
    if (nativePath.empty() || ::stat(nativePath.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return std::nullopt;
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    LocalFile file(fd, 0); // closes the descriptor on every way out
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Regular files never block; reads go on as usual without the flag.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
    file.size_ = info.st_size;
    return file;
}

LocalFile::LocalFile(LocalFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

LocalFile& LocalFile::operator=(LocalFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

LocalFile::~LocalFile() {
    if (fd_ >= 0) ::close(fd_);
}

long LocalFile::readAt(std::int64_t offset, void* into, std::size_t count) const {
    auto* out = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd_, out + done, count - done, offset + std::int64_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += std::size_t(got);
    }
    return long(done);
}

std::optional<std::string> LocalFile::bytesAt(std::int64_t offset, std::size_t count) const {
    std::string bytes(count, '\0');
    const long got = readAt(offset, bytes.data(), count);
    if (got < 0) return std::nullopt;
    bytes.resize(std::size_t(got));
    return bytes;
}

} // namespace audio::detail
