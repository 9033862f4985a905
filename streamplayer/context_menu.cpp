#include "context_menu.h"

#include "controls.h"
#include "history_window.h"
#include "my_stations_window.h"
#include "network_station.h"
#include "recording.h"
#include "sleep_timer.h"
#include "state.h"
#include "title_notices.h"
#include "tray.h"

#include "audio/audio.h"
#include "player/player_menu.h"
#include "text/characters.h"

#include <optional>
#include <string>

namespace streamplayer {
namespace {

std::string titleNow() {
    return std::string(text::trimmed(toolkit::text(control::titleLabel), " "));
}

// The whole title a stream announces (the label shows 40 characters), else the label's.
std::string currentTitle() {
    const auto& heard = state().lastHeard;
    if (heard.stream != 0 && heard.stream == state().currentStream.load()) return heard.title;
    return titleNow();
}

bool playsFromNetwork() {
    return stationPlayingNow().has_value();
}
bool hasTitle() {
    return !currentTitle().empty();
}

void addPlayingStation() {
    if (const auto station = stationPlayingNow()) addToMyStations(*station);
}
void copyTitle() {
    if (const std::string title = currentTitle(); !title.empty()) toolkit::setClipboardText(title);
}

// What the rows of the player window's menu do in this player.
constexpr player::PlayerMenu playerMenu{
    .addToMyStations = {playsFromNetwork, addPlayingStation},
    .openMyStations = openMyStationsWindow,
    .openHistory = openHistoryWindow,
    .copyTitle = {hasTitle, copyTitle},
    .lastStationAtStart = {lastStationAtStart, setLastStationAtStart},
    .titleNotices = {titleNoticesOn, setTitleNoticesOn},
    .minimiseToTray = {minimiseToTray, setMinimiseToTray},
    .recording = {canRecord, recordingNow, switchRecording},
    .splitAtTitles = {canSwitchSplitting, splitAtTitles, switchSplitAtTitles},
    .sleepTimerMinutes = sleepTimerMinutes,
    .setSleepTimer = setSleepTimer,
};

// The station of a catalogue row: its address and name cells; a blank row has none.
std::optional<store::Station> catalogueRowStation(int list, int addressColumn, int nameColumn) {
    const int row = toolkit::selectedRow(list);
    if (row < 0) return std::nullopt;
    const std::string address = toolkit::cellText(list, row, addressColumn);
    if (!store::isStationAddress(address)) return std::nullopt;
    const std::string name = toolkit::cellText(list, row, nameColumn);
    return store::Station{name.find_first_not_of(' ') == std::string::npos ? address : name,
                          address};
}

std::optional<store::Station> resultRowStation() {
    const int row = toolkit::selectedRow(control::resultsList);
    const auto& results = state().searchResults;
    if (row < 0 || row >= int(results.size())) return std::nullopt;
    const auto& station = results[std::size_t(row)];
    if (!store::isStationAddress(station.address)) return std::nullopt;
    return store::Station{station.name.empty() ? station.address : station.name, station.address};
}

void showRowMenu(int window, const std::optional<store::Station>& station) {
    if (toolkit::popupMenu(window, {{"В мои станции", station.has_value(), std::nullopt}}) == 0 &&
        station)
        addToMyStations(*station);
}

} // namespace

void showContextMenu(const toolkit::Event& event) {
    if (myStationsEvent(event) || historyEvent(event)) return;
    switch (event.window) {
    case window::player:
        player::choosePlayerMenuItem(
            playerMenu, toolkit::popupMenu(window::player, player::playerMenuItems(playerMenu)));
        return;
    case window::catalogue:
        // Rows hold the address in the first column and the name in the second.
        if (event.control == control::catalogueList)
            showRowMenu(window::catalogue, catalogueRowStation(control::catalogueList, 0, 1));
        return;
    case window::searchResults:
        if (event.control == control::resultsList)
            showRowMenu(window::searchResults, resultRowStation());
        return;
    default:
        return;
    }
}

} // namespace streamplayer
