#include "folder.h"

#include "pages.h"
#include "text/native_files.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace webplayer {
namespace {

bool makeFolders(const std::string& nativeFolder) {
    for (std::size_t slash = nativeFolder.find('/', 1); slash != std::string::npos;
         slash = nativeFolder.find('/', slash + 1)) {
        const std::string part = nativeFolder.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

void copyDisplayPages(const std::string& from, const std::string& to) {
    for (const std::string& name : displayPageNames()) {
        const auto content = text::readWholeFile(from + name);
        if (!content) continue;
        const auto existing = text::readWholeFile(to + name);
        if (existing != content) text::replaceFile(to + name, *content);
    }
}

bool hasDisplayPages(const std::string& folder) {
    return text::fileExists(folder + idlePageName());
}

} // namespace

std::string installedPagesFolder(const std::string& programFolder) {
    const std::string shared = programFolder + "../share/webplayer/";
    if (programFolder.empty() || hasDisplayPages(programFolder) || !hasDisplayPages(shared))
        return {};
    return shared;
}

std::string programFilePath() {
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<std::size_t>(n));
    return text::fromNativePath(buffer);
}

std::string folderOf(std::string_view path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string userDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    if (base.back() != '/') base += '/';
    return text::fromNativePath(base + "webplayer/");
}

bool folderIsWritable(const std::string& folder) {
    const std::string native = text::nativePath(folder.empty() ? "." : folder);
    return ::access(native.c_str(), W_OK | X_OK) == 0;
}

std::string chooseProgramFolder(const std::string& programFile, const std::string& userFolder,
                                const WritableTest& writable) {
    const std::string own = folderOf(programFile);
    // An installed program's pages are shared by every user and its own folder is not the
    // place for anyone's files: it always takes the per-user folder.
    const std::string installed = installedPagesFolder(own);
    if (installed.empty() && writable(own)) return own;
    if (userFolder.empty() || !makeFolders(text::nativePath(userFolder))) return own;
    copyDisplayPages(installed.empty() ? own : installed, userFolder);
    return userFolder;
}

std::string chooseProgramFolder(const std::string& programFile) {
    return chooseProgramFolder(programFile, userDataFolder(), folderIsWritable);
}

std::string fileAddress(std::string_view folder, std::string_view name) {
    std::string address = "file://localhost/";
    for (const char c : folder) {
        switch (c) {
        case '%':
            address += "%25";
            break;
        case '#':
            address += "%23";
            break;
        case '?':
            address += "%3F";
            break;
        default:
            address += c;
        }
    }
    address += name;
    return address;
}

} // namespace webplayer
