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
#include "player/sleep_timer.h"
#include "text/characters.h"

#include <array>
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

bool always() {
    return true;
}
bool never() {
    return false;
}
void nothing() {}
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
void switchLastStationAtStart() {
    setLastStationAtStart(!lastStationAtStart());
}
void switchTitleNotices() {
    setTitleNoticesOn(!titleNoticesOn());
}
void switchMinimiseToTray() {
    setMinimiseToTray(!minimiseToTray());
}

template <int minutes> bool sleepTimerIs() {
    return sleepTimerMinutes() == minutes;
}
template <int minutes> void chooseSleepTimer() {
    setSleepTimer(minutes);
}

// One row per item, in the menu's order (tools may choose the items by position).
struct MenuRow {
    const char* text; // UTF-8
    bool (*enabled)();
    bool (*checked)(); // nullptr: no check item
    void (*chosen)();
};
// The sleep timer's choices are check items under a heading of their own, which cannot be
// chosen.
static_assert(player::sleepTimerChoices == std::array<int, 4>{15, 30, 60, 90});
constexpr std::array<MenuRow, 16> playerMenu{{
    {"В мои станции", playsFromNetwork, nullptr, addPlayingStation},
    {"Мои станции…", always, nullptr, openMyStationsWindow},
    {"История…", always, nullptr, openHistoryWindow},
    {"Копировать название", hasTitle, nullptr, copyTitle},
    {"Включать последнюю станцию при запуске", always, lastStationAtStart,
     switchLastStationAtStart},
    {"Уведомления", always, titleNoticesOn, switchTitleNotices},
    {"Свернуть в трей", always, minimiseToTray, switchMinimiseToTray},
    {"Запись", canRecord, recordingNow, switchRecording},
    {"Делить по названиям", canSwitchSplitting, splitAtTitles, switchSplitAtTitles},
    {"", never, nullptr, nothing},
    {"Выключить через", never, nullptr, nothing},
    {"15 минут", always, sleepTimerIs<15>, chooseSleepTimer<15>},
    {"30 минут", always, sleepTimerIs<30>, chooseSleepTimer<30>},
    {"60 минут", always, sleepTimerIs<60>, chooseSleepTimer<60>},
    {"90 минут", always, sleepTimerIs<90>, chooseSleepTimer<90>},
    {"Нет", always, sleepTimerIs<0>, chooseSleepTimer<0>},
}};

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

std::vector<toolkit::MenuItem> playerMenuItems() {
    std::vector<toolkit::MenuItem> items;
    for (const MenuRow& row : playerMenu) {
        toolkit::MenuItem item{row.text, row.enabled(), std::nullopt};
        if (row.checked) item.checked = row.checked();
        items.push_back(std::move(item));
    }
    return items;
}

void choosePlayerMenuItem(int index) {
    if (index < 0 || index >= int(playerMenu.size())) return;
    const MenuRow& row = playerMenu[std::size_t(index)];
    if (row.enabled()) row.chosen();
}

void showContextMenu(const toolkit::Event& event) {
    if (myStationsEvent(event) || historyEvent(event)) return;
    switch (event.window) {
    case window::player:
        choosePlayerMenuItem(toolkit::popupMenu(window::player, playerMenuItems()));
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
