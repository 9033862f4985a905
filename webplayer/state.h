#pragma once
// The web player's program-wide state, in one place so that tests can reset it.
#include "desktop/notifications.h"
#include "desktop/tray_icon.h"
#include "player/recording.h"
#include "player/sleep_timer.h"
#include "store/history.h"
#include "store/my_stations.h"

#include "audio/audio.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace webplayer {

// The four fixed lines of the player page; the address line goes between params and tail.
struct PageLines {
    std::string head;
    std::string object;
    std::string params;
    std::string tail;
};

// A station as the player names it (UTF-8): the address that plays and the name it goes by.
struct NamedStation {
    std::string address; // "" for none
    std::string name;
    bool operator==(const NamedStation&) const = default;
};

// A name the program gave the address entry's text when it put a station's address there
// (a my-stations row, the last station), so that playing that text keeps the station's name.
struct NamedEntry {
    std::string entryText;
    std::string name;
};

struct ProgramState {
    std::string programFolder; // as the file system names it, ends with "/"
    PageLines page;
    int volumeLevel = 0;       // 0..100, what the stand-in plays at
    int storedVolumeLevel = 0; // what webplayer.conf holds (or the default without one)
    // Given to the player view last (at start, what the page of the last run plays).
    NamedStation played;
    bool chosenSinceStart = false; // the listener had a station played since start-up
    NamedEntry namedEntry;
    std::string announcedTitle; // what the player view's stand-in announces now (UTF-8)
    std::vector<store::Station> myStationsShown; // the rows of the my-stations window
    std::vector<store::HeardTitle> historyShown; // the rows of the history window
    // On the desktop: the notices of new titles and the tray icon, with the tray menu's "Мои
    // станции" by item.
    std::unique_ptr<desktop::Notifier> notifier;
    std::unique_ptr<desktop::TrayIcon> trayIcon;
    store::MyStations trayList; // read again only when the file has changed
    std::vector<store::Station> trayStations;
    NamedStation lastNotice;       // the title last shown in a notice (as `name`), with its station
    player::Recording recording;   // "Запись" (UI thread only)
    player::SleepTimer sleepTimer; // "Выключить через" (UI thread only)
};

ProgramState& state();
// Back to the values before start-up (tests).
void resetState();

} // namespace webplayer
