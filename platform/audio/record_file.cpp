/*
 * Creates a file under a name not yet taken and grows it by whole appends. Objects come from
 * create or a move. size_ counts only the bytes of completed appends, and both the undo after a
 * failed write and the removal of an empty file rely on it. A descriptor of -1 means there is
 * nothing left to write, close or remove.
 */
#include "record_file.h"

#include "text/native_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace audio::detail {
namespace {

// The numbers tried after the plain name; more files of one station in one second, each with
// the same title, is no real case.
constexpr int lastNumber = 99;

WriteResult failureOf(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? WriteResult::diskFull
                                                                : WriteResult::failed;
}

} // namespace

std::optional<RecordFile> RecordFile::create(const std::string& folder, const std::string& stem,
                                             const std::string& extension, WriteResult& why) {
    why = WriteResult::failed;
    if (!text::makeFolders(folder + "/")) {
        why = failureOf(errno);
        return std::nullopt;
    }
    for (int number = 1; number <= lastNumber; ++number) {
        const std::string suffix = number == 1 ? "" : " (" + std::to_string(number) + ")";
        const std::string path = folder + "/" + stem + suffix + "." + extension;
        // O_EXCL makes the test for a taken name and the creation one step, so two writers cannot
        // get the same file; EEXIST alone moves on to the next number.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) return RecordFile(fd, path);
        if (errno != EEXIST) {
            why = failureOf(errno);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), size_(other.size_) {
    // The emptied object must not close the descriptor or, with a size of 0, unlink the file.
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

RecordFile::~RecordFile() {
    close();
}

WriteResult RecordFile::append(std::string_view bytes) {
    if (fd_ < 0) return WriteResult::failed;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // errno is kept before the calls below can change it. With size_ 1000 and 200 of 500 bytes
        // written, the file is cut to 1000 and the position, which ftruncate leaves at 1200, is
        // moved back too; else the next append would leave a gap.
        const int error = n < 0 ? errno : ENOSPC; // a write of nothing: no room
        // Back to the last whole piece; freeing blocks works on a full disk too.
        if (::ftruncate(fd_, size_) == 0) ::lseek(fd_, size_, SEEK_SET);
        return failureOf(error);
    }
    size_ += std::int64_t(bytes.size());
    return WriteResult::written;
}

void RecordFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    // Also true after a first append that failed, as size_ grows only on success.
    if (size_ == 0) ::unlink(path_.c_str());
}

} // namespace audio::detail
