#include "folder.h"

#include "pages.h"
#include "text/native_files.h"

namespace webplayer {
namespace {

void copyDisplayPages(const std::string& from, const std::string& to) {
    for (const std::string& name : displayFileNames()) {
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

std::string folderOf(std::string_view path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string userDataFolder() {
    return text::userDataFolder("webplayer/");
}

std::string chooseProgramFolder(const std::string& programFile, const std::string& userFolder,
                                const WritableTest& writable) {
    const std::string own = folderOf(programFile);
    // An installed program's pages are shared by every user and its own folder is not the
    // place for anyone's files: it always takes the per-user folder.
    const std::string installed = installedPagesFolder(own);
    if (installed.empty() && writable(own)) return own;
    if (userFolder.empty() || !text::makeFolders(userFolder)) return own;
    copyDisplayPages(installed.empty() ? own : installed, userFolder);
    return userFolder;
}

std::string chooseProgramFolder(const std::string& programFile) {
    return chooseProgramFolder(programFile, userDataFolder(), text::folderIsWritable);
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
