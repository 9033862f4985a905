#pragma once
// The program-wide state of the stream player, in one place so that tests can reset it.
#include "folder_tracks.h"
#include "settings.h"

#include "audio/audio.h"
#include "desktop/notifications.h"
#include "desktop/tray_icon.h"
#include "directory/directory.h"
#include "directory/favicons.h"
#include "player/recording.h"
#include "player/sleep_timer.h"
#include "store/history.h"
#include "store/my_stations.h"
#include "store/program_settings.h"
#include "toolkit/toolkit.h"

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop {
class WindowIcon; // desktop/identity.h, whose image namespace is not the program's
} // namespace desktop

namespace streamplayer {

// The level strip's and the spectrum's colours at start-up, and those their "#" switches turn
// them to (and back from).
inline constexpr toolkit::Colour startLevelColour = toolkit::rgb(53, 246, 12);
inline constexpr toolkit::Colour switchedLevelColour = toolkit::rgb(228, 17, 1);
inline constexpr toolkit::Colour startSpectrumColour = toolkit::rgb(1, 72, 187);
inline constexpr toolkit::Colour switchedSpectrumColour = toolkit::rgb(53, 246, 12);

// Read by the monitor thread without a lock: each is one word, written whole. An assignment
// stores each value, so that the whole state is set back by one assignment.
struct ReadByMonitor {
    std::atomic<audio::Handle> currentStream{0};
    std::atomic<toolkit::Colour> levelColour{startLevelColour};
    std::atomic<toolkit::Colour> spectrumColour{startSpectrumColour};

    ReadByMonitor() = default;
    ReadByMonitor(const ReadByMonitor&) = delete;
    ReadByMonitor& operator=(const ReadByMonitor& other);
};

struct ProgramState : ReadByMonitor {
    // UI thread only.
    int volumeLevel = 0;
    std::string chosenFile;
    int trackIndex = 0;
    int trackCount = 0;
    // The file system's own names of the track list entries whose names are no UTF-8 whole, by
    // list index: such an entry is shown with "?" but still opens its own file. The others are
    // their entries' texts.
    std::map<int, std::string> trackNativeNames;
    // The folder of the start-up's scan being listed on worker threads meanwhile.
    struct TrackListAhead {
        std::string folder;
        std::future<FolderTracks> tracks;
    } trackListAhead;

    // The stream last started from a row of the catalogue or the results window: its list, row,
    // address and handle (UI thread only).
    struct RowStart {
        int list = -1;
        int row = -1;
        std::string address;
        audio::Handle stream = 0;
        std::chrono::steady_clock::time_point ended; // when the start returned
    } lastRowStart;
    // Toggle flags, 0 or 1, never stored.
    int trackListShown = 0;
    int pauseFlag = 0;
    int levelColourFlag = 0;
    int spectrumColourFlag = 0;

    // The settings file while it is open (UI thread only).
    SettingsFile settingsFile;

    // The station directory (UI thread only): the search running, the stations of the results
    // window by row, the server that found them, and the reports of stations started.
    std::unique_ptr<directory::Search> stationSearch;
    std::vector<directory::Station> searchResults;
    std::string searchServer;
    std::string lastReportedStation;
    std::vector<std::unique_ptr<directory::ClickReport>> clickReports;

    // What the listener keeps (UI thread only). The network station playing now: its name and
    // the address the listener chose (before any playlist is resolved), with the stream it plays
    // in; empty address when the stream is no station's.
    struct NetworkStation {
        std::string name;
        std::string address;
        audio::Handle stream = 0;
        std::string favicon; // the address of its icon, when the directory gave one
    } networkStation;
    store::MyStations myStations;
    std::vector<store::Station> myStationsShown; // the my-stations window's rows
    store::History history;
    std::vector<store::HeardTitle> historyShown; // the history window's rows
    // The title last put into the history, with the stream that announced it.
    struct HeardNote {
        audio::Handle stream = 0;
        std::string title;
    } lastHeard;
    // streamplayer.conf, read at its first use.
    std::optional<store::ProgramSettings> ownSettings;

    // The windows' icon, decoded from start-up on (UI thread only).
    std::unique_ptr<desktop::WindowIcon> windowIcon;
    // On the desktop (UI thread only): the notices of new titles and the tray icon, from the
    // window's first paint; the stations' icons kept, and the program's own icon file.
    std::unique_ptr<desktop::Notifier> notifier;
    std::unique_ptr<desktop::TrayIcon> trayIcon;
    std::vector<store::Station> trayStations; // the tray menu's "Мои станции", by item
    std::chrono::steady_clock::time_point trayShownAt;
    std::unique_ptr<directory::Favicons> favicons;
    std::optional<std::string> programIconFile;
    // The stream the desktop's Stop paused (the player has no stop of its own): it counts as
    // stopped until it plays again.
    audio::Handle stoppedStream = 0;
    player::Recording recording;   // "Запись" (UI thread only)
    player::SleepTimer sleepTimer; // "Выключить через" (UI thread only)
};

ProgramState& state();
// Back to the values before start-up (tests).
void resetState();

} // namespace streamplayer
