/*
 * Binds the menu shared by both players to this player's functions. The table holds functions, not
 * values, so it can be a constant while the answers come from the current state whenever they are
 * called. playerMenu builds the items from it, shows them and hands the choice back with the same
 * table.
 */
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

#include "player/player_menu.h"
#include "webview/webview.h"

namespace webplayer {
namespace {

// A network station plays in the player view.
bool stationPlaysNow() {
    // Both parts are needed: a stream alone may be something other than a network station, and
    // state().played can still name a station when no stream plays.
    return webview::playingStream(control::playerView) != 0 &&
           isPlayableAddress(state().played.address);
}

bool titleAnnouncedNow() {
    return !state().announcedTitle.empty();
}

void addPlayingStation() {
    addToMyStations(state().played);
}

void copyTitle() {
    toolkit::setClipboardText(state().announcedTitle);
}

// What the rows of the player window's menu do in this player.
constexpr player::PlayerMenu menu{
    .addToMyStations = {stationPlaysNow, addPlayingStation},
    .openMyStations = openMyStationsWindow,
    .openHistory = openHistoryWindow,
    .copyTitle = {titleAnnouncedNow, copyTitle},
    .lastStationAtStart = {lastStationAtStart, setLastStationAtStart},
    .titleNotices = {titleNoticesOn, setTitleNoticesOn},
    .minimiseToTray = {minimiseToTray, setMinimiseToTray},
    .recording = {canRecord, recordingNow, switchRecording},
    .splitAtTitles = {canSwitchSplitting, splitAtTitles, switchSplitAtTitles},
    .sleepTimerMinutes = sleepTimerMinutes,
    .setSleepTimer = setSleepTimer,
};

} // namespace

void playerMenu() {
    // The choice is an index into the items built from menu, so both calls must get the same
    // table.
    player::choosePlayerMenuItem(menu,
                                 toolkit::popupMenu(window::player, player::playerMenuItems(menu)));
}

} // namespace webplayer
