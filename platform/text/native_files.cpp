#include "native_files.h"

#include "cp1251.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace text {
namespace {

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
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string nativePath(std::string_view cp1251Path) {
    return cp1251ToUtf8(cp1251Path);
}

std::string fromNativePath(std::string_view native) {
    return utf8ToCp1251(native);
}

std::optional<std::string> readWholeFile(std::string_view cp1251Path) {
    const int fd = ::open(nativePath(cp1251Path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    FdCloser closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

bool replaceFile(std::string_view cp1251Path, std::string_view content) {
    const std::string target = nativePath(cp1251Path);
    const std::string temporary = target + ".new~";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool removeFile(std::string_view cp1251Path) {
    return ::unlink(nativePath(cp1251Path).c_str()) == 0;
}

bool fileExists(std::string_view cp1251Path) {
    struct stat st {};
    return ::stat(nativePath(cp1251Path).c_str(), &st) == 0;
}

bool isDirectory(std::string_view cp1251Path) {
    struct stat st {};
    return ::stat(nativePath(cp1251Path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool listFolder(std::string_view cp1251Folder,
                const std::function<void(const std::string&)>& visit) {
    const std::string folder = cp1251Folder.empty() ? "." : nativePath(cp1251Folder);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get()))
        visit(fromNativePath(entry->d_name));
    return true;
}

} // namespace text
