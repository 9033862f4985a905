#pragma once
// A local file opened for reading that is known to be a regular file. FIFOs, devices (a link
// to /dev/zero), folders and sockets are refused on the opened descriptor itself, so the file
// that was checked is the one read; the open never blocks (a FIFO without a writer would).
#include <cstdint>
#include <optional>
#include <string>

namespace audio::detail {

class LocalFile {
  public:
    // Nothing when the path cannot be opened or names anything but a regular file.
    static std::optional<LocalFile> open(const std::string& nativePath);

    LocalFile(LocalFile&& other) noexcept;
    LocalFile& operator=(LocalFile&& other) noexcept;
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;
    ~LocalFile();

    std::int64_t size() const { return size_; } // when it was opened

    // Up to `count` bytes from `offset`, fewer at the end of the file; -1 on a read error.
    long readAt(std::int64_t offset, void* into, std::size_t count) const;
    // Up to `count` bytes from `offset` as text; nothing on a read error.
    std::optional<std::string> bytesAt(std::int64_t offset, std::size_t count) const;

  private:
    LocalFile(int descriptor, std::int64_t size) : fd_(descriptor), size_(size) {}

    int fd_ = -1;
    std::int64_t size_ = 0;
};

} // namespace audio::detail
