#pragma once
// What either player's recording leaves for a test to look at: the items of the window's menu
// that drive it, the music folder the listener's user-dirs.dirs names, the files recorded into
// a station's folder there; and a full disk, as this process's limit on the size of its files.
#include "stream_server.h"

#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace radiotest {

// The window menu's items after those of the kept stations, by their place in the menu, and
// their texts from "Запись" to the menu's end.
constexpr int recordItem = 7, splitItem = 8, timerHeading = 10, timer15 = 11, timerNone = 15;
inline const std::vector<std::string> recordingMenuTexts = {"Запись",   "Делить по названиям",
                                                            "",         "Выключить через",
                                                            "15 минут", "30 минут",
                                                            "60 минут", "90 минут",
                                                            "Нет"};

// The stations the recording suites record: "/live" and "/other", both titled "Artist - Song".
void serveRecordedStations(StreamServer& server);

// Writes configFolder/user-dirs.dirs naming `music` as the listener's music folder.
void nameMusicFolder(const std::string& configFolder, const std::string& music);

// The folder a station played from the address entry is recorded into: it goes by its address.
std::string stationFolder(const std::string& music, const std::string& address);
// The names of the files in a folder, none when there is no such folder; and their sizes' sum.
std::vector<std::string> recordedNames(const std::string& folder);
std::uintmax_t recordedBytes(const std::string& folder);

// While it lives, no file of this process may grow past `bytes`, as on a disk that is full
// (writing past it fails instead of raising SIGXFSZ).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool held() const { return held_; } // whether the limit could be set

  private:
    rlimit before_{};
    void (*oldHandler_)(int) = nullptr;
    bool held_ = false;
};

} // namespace radiotest
