/*
 * Sets up and inspects what a recording test needs: two titled streams on a StreamServer, a
 * user-dirs.dirs naming the music folder, and a look at the files below music/Radio. A missing
 * folder counts as no files and 0 bytes. FileSizeLimit lowers a limit of the whole process and
 * puts it back on destruction.
 */
#include "recorded_station.h"

#include "files.h"

#include <csignal>
#include <filesystem>

namespace radiotest {

void serveRecordedStations(StreamServer& server) {
    StreamOptions options;
    options.title = "Artist - Song";
    server.addStream("/live", options);
    server.addStream("/other", options);
}

void nameMusicFolder(const std::string& configFolder, const std::string& music) {
    std::filesystem::create_directories(configFolder);
    writeFile(configFolder + "/user-dirs.dirs", "XDG_MUSIC_DIR=\"" + music + "\"\n");
}

std::string stationFolder(const std::string& music, const std::string& address) {
    std::string name = address;
    // The name must be one folder level, so a/b becomes a_b.
    for (char& c : name)
        if (c == '/') c = '_';
    return music + "/Radio/" + name;
}

std::vector<std::string> recordedNames(const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

std::uintmax_t recordedBytes(const std::string& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& name : recordedNames(folder))
        bytes += std::filesystem::file_size(folder + "/" + name);
    return bytes;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before_;
    // Only the soft limit drops; the hard one stays, so the destructor may raise it back without
    // privileges.
    small.rlim_cur = bytes;
    held_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, oldHandler_);
}

} // namespace radiotest
