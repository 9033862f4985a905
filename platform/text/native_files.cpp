#include "native_files.h"

#include "characters.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace text {
namespace {

// Links followed before a chain counts as a loop (the kernel's own limit).
constexpr int maxLinkHops = 40;
constexpr std::size_t readChunk = 65536;
constexpr mode_t newFileMode = 0644;
constexpr mode_t permissionBits = 07777;
constexpr mode_t anyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr std::string_view temporarySuffix = ".new~";

thread_local FileFailure lastFailure = FileFailure::none;

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

FileFailure failureOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return FileFailure::diskFull;
    case EROFS:
        return FileFailure::readOnly;
    case EACCES:
    case EPERM:
        return FileFailure::denied;
    default:
        return FileFailure::other;
    }
}

bool fail(FileFailure why) {
    lastFailure = why;
    return false;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path finally names: symbolic links followed (a relative link is taken from the
// link's own folder). Nothing when the chain is too long or a link cannot be read.
std::optional<std::string> followLinks(std::string path) {
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return std::nullopt;
        std::string link(buffer, static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : folderOf(path) + link;
    }
    errno = ELOOP;
    return std::nullopt;
}

// What replacing an existing file must keep; nothing when the file is missing.
struct Existing {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// False (with the failure set) when an existing target must not be replaced. Root may write
// any file, so the write bits decide as well: a file without any is read-only for everyone.
bool mayReplace(const std::string& target, std::optional<Existing>& existing) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        return fail(failureOf(errno));
    }
    if (!S_ISREG(st.st_mode)) return fail(FileFailure::other);
    if ((st.st_mode & anyWriteBit) == 0) return fail(FileFailure::readOnly);
    if (::access(target.c_str(), W_OK) != 0)
        return fail(errno == EACCES || errno == EROFS ? FileFailure::readOnly : failureOf(errno));
    existing = Existing{st.st_mode & permissionBits, st.st_uid, st.st_gid};
    return true;
}

// A fresh temporary: whatever a killed save left under the name is removed, not opened, so a
// link planted there cannot redirect the write.
int createTemporary(const std::string& temporary) {
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return -1;
    return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  newFileMode);
}

// The old file's owner (best effort: only root may give a file away) and mode.
bool keepAttributes(int fd, const std::optional<Existing>& existing) {
    if (!existing) return true;
    if (::geteuid() == 0) (void)::fchown(fd, existing->owner, existing->group);
    return ::fchmod(fd, existing->mode) == 0;
}

// A regular file opened for reading: non-blocking, so that a FIFO's open returns at once; the
// descriptor's own type then decides, since the name may have been swapped after any earlier
// look. The descriptor is -1 and `failure` says why when it is none.
struct OpenedFile {
    FdCloser fd{-1};
    struct stat st {};
    WholeFile::Result failure = WholeFile::Result::unreadable;
};

void openRegular(std::string_view path, OpenedFile& file) {
    FdCloser opened{
        ::open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (opened.fd < 0) {
        if (errno == ENOENT) file.failure = WholeFile::Result::missing;
        return;
    }
    if (fstat(opened.fd, &file.st) != 0 || !S_ISREG(file.st.st_mode)) return;
    std::swap(file.fd.fd, opened.fd);
}

} // namespace

WholeFile readFileUpTo(std::string_view path, std::size_t maxBytes) {
    using Result = WholeFile::Result;
    OpenedFile opened;
    openRegular(path, opened);
    if (opened.fd.fd < 0) return {opened.failure, {}};
    // Told from the size alone, so that a huge file costs nothing to refuse.
    if (static_cast<std::uintmax_t>(opened.st.st_size) > maxBytes) return {Result::tooLarge, {}};
    WholeFile file{Result::read, {}};
    file.content.reserve(static_cast<std::size_t>(opened.st.st_size));
    char buffer[readChunk];
    for (;;) {
        const ssize_t n = ::read(opened.fd.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        // The file may grow while it is read.
        if (static_cast<std::size_t>(n) > maxBytes - file.content.size())
            return {Result::tooLarge, {}};
        file.content.append(buffer, static_cast<std::size_t>(n));
    }
    return file;
}

WholeFile readFileEnd(std::string_view path, std::size_t maxBytes) {
    using Result = WholeFile::Result;
    OpenedFile opened;
    openRegular(path, opened);
    if (opened.fd.fd < 0) return {opened.failure, {}};
    const auto size = static_cast<std::uintmax_t>(opened.st.st_size);
    off_t offset = size > maxBytes ? static_cast<off_t>(size - maxBytes) : 0;
    WholeFile file{Result::read, {}};
    file.content.reserve(static_cast<std::size_t>(size - static_cast<std::uintmax_t>(offset)));
    char buffer[readChunk];
    // No more than maxBytes, should the file grow while it is read.
    while (file.content.size() < maxBytes) {
        const std::size_t wanted = std::min(sizeof buffer, maxBytes - file.content.size());
        const ssize_t n = ::pread(opened.fd.fd, buffer, wanted, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        file.content.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    return file;
}

std::optional<std::string> readWholeFile(std::string_view path, std::size_t maxBytes) {
    WholeFile file = readFileUpTo(path, maxBytes);
    if (file.result != WholeFile::Result::read) return std::nullopt;
    return std::move(file.content);
}

bool replaceFile(std::string_view path, std::string_view content) {
    lastFailure = FileFailure::none;
    const auto target = followLinks(std::string(path));
    if (!target) return fail(failureOf(errno));
    std::optional<Existing> existing;
    if (!mayReplace(*target, existing)) return false;
    const std::string temporary = *target + std::string(temporarySuffix);
    const int fd = createTemporary(temporary);
    if (fd < 0) return fail(failureOf(errno));
    bool ok = keepAttributes(fd, existing) && writeAll(fd, content) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target->c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) return true;
    ::unlink(temporary.c_str());
    return fail(failureOf(error));
}

FileFailure lastReplaceFailure() {
    return lastFailure;
}

bool removeFile(std::string_view path) {
    return ::unlink(std::string(path).c_str()) == 0;
}

bool fileExists(std::string_view path) {
    struct stat st {};
    return ::stat(std::string(path).c_str(), &st) == 0;
}

bool isDirectory(std::string_view path) {
    struct stat st {};
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool listFolderEntries(std::string_view folderPath,
                       const std::function<void(const FolderEntry&)>& visit) {
    const std::string folder = folderPath.empty() ? "." : std::string(folderPath);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get()))
        visit(FolderEntry{wellFormedUtf8(entry->d_name), entry->d_name});
    return true;
}

bool listFolderNativeNames(std::string_view folderPath,
                           const std::function<void(std::string_view)>& visit) {
    const std::string folder = folderPath.empty() ? "." : std::string(folderPath);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get()))
        visit(entry->d_name);
    return true;
}

bool listFolder(std::string_view folderPath, const std::function<void(const std::string&)>& visit) {
    return listFolderEntries(folderPath, [&](const FolderEntry& entry) { visit(entry.name); });
}

namespace {

// An XDG base folder (native): $<variable> when it is an absolute path, else $HOME/<fallback>;
// "" when neither is known.
std::string baseFolder(const char* variable, std::string_view homeFallback) {
    if (const char* set = std::getenv(variable); set && set[0] == '/') return set;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + std::string(homeFallback);
    return {};
}

// readlink's buffer for the program's own path; a longer path is not taken.
constexpr std::size_t programPathCapacity = 4096;

} // namespace

std::string userConfigFile(std::string_view relative) {
    const std::string folder = baseFolder("XDG_CONFIG_HOME", "/.config");
    if (folder.empty()) return {};
    return folder + "/" + std::string(relative);
}

std::string userDataFolder(std::string_view relative) {
    std::string folder = baseFolder("XDG_DATA_HOME", "/.local/share");
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + std::string(relative);
}

std::string userStateFile(std::string_view relative) {
    const std::string folder = baseFolder("XDG_STATE_HOME", "/.local/state");
    if (folder.empty()) return {};
    return folder + "/" + std::string(relative);
}

std::string userCacheFolder(std::string_view relative) {
    const std::string folder = baseFolder("XDG_CACHE_HOME", "/.cache");
    if (folder.empty()) return {};
    return folder + "/" + std::string(relative);
}

std::string programFilePath() {
    std::string buffer(programPathCapacity, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

bool makeFolders(std::string_view folderPath) {
    const std::string folder = std::string(folderPath);
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool folderIsWritable(std::string_view folderPath) {
    const std::string folder = std::string(folderPath.empty() ? "." : folderPath);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace text
