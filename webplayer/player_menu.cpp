#include "player_menu.h"

#include "controls.h"
#include "history_window.h"
#include "last_station.h"
#include "my_stations_window.h"
#include "played_station.h"
#include "recording.h"
#include "sleep_timer.h"
#include "state.h"
#include "title_notices.h"
#include "tray.h"

#include "player/sleep_timer.h"
#include "webview/webview.h"

#include <array>

namespace webplayer {
namespace {

// A network station plays in the player view.
bool stationPlaysNow() {
    return webview::playingStream(control::playerView) != 0 &&
           isPlayableAddress(state().played.address);
}

bool titleAnnouncedNow() {
    return !state().announcedTitle.empty();
}

bool always() {
    return true;
}
bool never() {
    return false;
}
void nothing() {}

void addPlayingStation() {
    addToMyStations(state().played);
}

void copyTitle() {
    toolkit::setClipboardText(state().announcedTitle);
}

void toggleLastStationAtStart() {
    setLastStationAtStart(!lastStationAtStart());
}

void toggleTitleNotices() {
    setTitleNoticesOn(!titleNoticesOn());
}

void toggleMinimiseToTray() {
    setMinimiseToTray(!minimiseToTray());
}

template <int minutes> bool sleepTimerIs() {
    return sleepTimerMinutes() == minutes;
}
template <int minutes> void chooseSleepTimer() {
    setSleepTimer(minutes);
}

struct Item {
    const char* text;
    bool (*enabled)();
    bool (*checked)(); // a check item when set
    void (*choose)();
};

// In menu order, which other tools may drive the menu by; new items go at the end.
// The sleep timer's choices are check items under a heading of their own, which cannot be
// chosen.
static_assert(player::sleepTimerChoices == std::array<int, 4>{15, 30, 60, 90});
constexpr std::array<Item, 16> items{{
    {"В мои станции", stationPlaysNow, nullptr, addPlayingStation},
    {"Мои станции…", always, nullptr, openMyStationsWindow},
    {"История…", always, nullptr, openHistoryWindow},
    {"Копировать название", titleAnnouncedNow, nullptr, copyTitle},
    {"Включать последнюю станцию при запуске", always, lastStationAtStart,
     toggleLastStationAtStart},
    {"Уведомления", always, titleNoticesOn, toggleTitleNotices},
    {"Свернуть в трей", always, minimiseToTray, toggleMinimiseToTray},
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

} // namespace

std::vector<toolkit::MenuItem> playerMenuItems() {
    std::vector<toolkit::MenuItem> shown;
    for (const Item& item : items) {
        toolkit::MenuItem m{item.text, item.enabled(), std::nullopt};
        if (item.checked) m.checked = item.checked();
        shown.push_back(m);
    }
    return shown;
}

void playerMenu() {
    const int chosen = toolkit::popupMenu(window::player, playerMenuItems());
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < items.size() && items[chosen].enabled())
        items[chosen].choose();
}

} // namespace webplayer
