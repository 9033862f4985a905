/*
 * Keeps the desktop's tray icon in step with the player and turns clicks on it into the program's
 * own commands. startTray puts the icon into the shared state; its callbacks only post commands,
 * which runTrayCommand carries out. refreshTray hands over a new tooltip and menu, and building
 * that menu also stores the station list by which a later choice is looked up.
 */
#include "tray.h"

#include "controls.h"
#include "played_station.h"
#include "recording.h"
#include "settings_file.h"
#include "state.h"

#include "audio/audio.h"
#include "player/tray_menu.h"
#include "store/my_stations.h"
#include "toolkit/remote_control.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <string>

namespace webplayer {
namespace {

bool trayShown() {
    const auto& tray = state().trayIcon;
    // The icon is null until startTray has run, so the pointer is tested first.
    return tray && tray->shown();
}

// The station and its title, a line each; the program's name while nothing plays.
std::string toolTip() {
    const auto& s = state();
    if (webview::playingStream(control::playerView) == 0 || s.played.name.empty())
        return "FM radio";
    return s.announcedTitle.empty() ? s.played.name : s.played.name + "\n" + s.announcedTitle;
}

void playTrayStation(int index) {
    const auto& stations = state().trayStations;
    // The index counts in the list stored when the menu was last built, so the choice matches what
    // the menu offered even if the stored stations have changed since.
    if (index < 0 || index >= int(stations.size())) return;
    const store::Station& station = stations[std::size_t(index)];
    if (isPlayableAddress(station.address)) playNamedStation({station.address, station.name});
}

} // namespace

bool minimiseToTray() {
    return readSettings().flag(settingKey::minimiseToTray, false);
}

void setMinimiseToTray(bool on) {
    // Read afresh before the change, so that saving starts from the current settings.
    store::ProgramSettings settings = readSettings();
    settings.setFlag(settingKey::minimiseToTray, on);
    if (!settings.file().empty()) settings.save(); // silent, as the volume is
}

void startTray() {
    // The tray calls in from the toolkit's event handling: what it asks for is queued for the loop.
    state().trayIcon = std::make_unique<desktop::TrayIcon>(desktop::TraySetup{
        .iconName = "webplayer",
        .activated = [] { toolkit::postCommand(window::player, command::trayClick); },
        .chosen = [](int id) { toolkit::postCommand(window::player, id); }});
    refreshTray();
}

std::vector<desktop::TrayItem> trayMenuItems() {
    auto& s = state();
    // Renews the list playTrayStation looks in: calling this without giving the items to the tray
    // would leave the shown menu and the list out of step.
    s.trayStations = s.trayList.stations();
    return {
        {"Загрузить", command::trayLoad, true, {}, {}},
        {"Стоп", command::trayStop, true, {}, {}},
        {"Мои станции",
         -1,
         true,
         {},
         player::trayStationItems(s.trayStations, command::trayFirstStation,
                                  command::mostTrayStations)},
        {"Запись", command::trayRecord, canRecord(), recordingNow(), {}},
        {"", -1, true, {}, {}},
        {"Выход", command::trayQuit, true, {}, {}},
    };
}

void refreshTray() {
    if (!trayShown()) return;
    state().trayIcon->setToolTip(toolTip());
    state().trayIcon->setMenu(trayMenuItems());
}

void runTrayCommand(int number) {
    if (number == command::trayClick) {
        player::showOrHideWindow(window::player);
    } else if (number == command::trayLoad) {
        // Posted as a click on the window's own link, so the tray needs no loading code of its
        // own.
        toolkit::postClick(control::load);
    } else if (number == command::trayStop) {
        toolkit::postClick(control::stop);
    } else if (number == command::trayRecord) {
        // Asked again here, because the menu may have been built when recording was still
        // possible.
        if (canRecord()) switchRecording();
        refreshTray();
    } else if (number == command::trayQuit) {
        toolkit::requestClose(window::player);
    } else if (number >= command::trayFirstStation &&
               number < command::trayFirstStation + command::mostTrayStations) {
        // Station commands are numbered in a row: trayFirstStation + 3 gives index 3.
        playTrayStation(number - command::trayFirstStation);
    }
}

void windowMinimised(int window) {
    // The settings are read last, only for the player's window and with a tray to bring it back
    // from.
    if (window == window::player && trayShown() && minimiseToTray())
        toolkit::hideWindow(window::player);
}

} // namespace webplayer
