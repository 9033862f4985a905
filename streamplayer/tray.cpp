/*
 * Keeps the tray icon in step with the player and carries out what is chosen there. refreshTray
 * pushes a tooltip and menu built from the shared state; clicks and choices come back as command
 * numbers posted to the player window, for runTrayCommand to act on. Station entries are numbered
 * by their place in trayStations, so that list and the menu have to change together.
 */
#include "tray.h"

#include "controls.h"
#include "media_control.h"
#include "my_stations_window.h"
#include "own_settings.h"
#include "recording.h"
#include "state.h"

#include "audio/audio.h"
#include "player/tray_menu.h"
#include "text/characters.h"
#include "toolkit/remote_control.h"
#include "toolkit/toolkit.h"

#include <chrono>
#include <string>

namespace streamplayer {
namespace {

constexpr auto minimiseKey = "minimise to tray";
constexpr auto refreshEvery = std::chrono::milliseconds(500);

// A stalled stream counts as sounding, so the menu still offers Pause for it.
bool sounds(int activity) {
    return activity == audio::activity::playing || activity == audio::activity::stalled;
}

bool trayShown() {
    const auto& tray = state().trayIcon;
    return tray && tray->shown();
}

std::string trimmed(const std::string& text) {
    return std::string(text::trimmed(text, " "));
}

// The station and the title, a line each, as the window shows them; the program's name while
// nothing plays (the caption then still says what it said at start).
std::string toolTip() {
    const desktop::NowPlaying now = nowPlaying();
    if (now.playback == desktop::Playback::stopped) return "Velunara";
    std::string tip = trimmed(now.source);
    std::string title = now.artist.empty() ? now.title : now.artist + " - " + now.title;
    // The line break goes in only after a station: "S" with artist "A" and title "B" gives "S",
    // then "A - B" below it; a blank station leaves "A - B" alone.
    if (!trimmed(title).empty()) tip += (tip.empty() ? "" : "\n") + trimmed(title);
    return tip.empty() ? "Velunara" : tip;
}

void playTrayStation(int index) {
    const auto& stations = state().trayStations;
    // The number was queued, so the list may have become shorter since the menu was built; a place
    // past its end plays nothing.
    if (index < 0 || index >= int(stations.size())) return;
    playKeptStation(stations[std::size_t(index)]);
}

} // namespace

bool minimiseToTray() {
    return ownFlag(minimiseKey, false);
}

void setMinimiseToTray(bool on) {
    setOwnFlag(minimiseKey, on);
}

void startTray() {
    // The tray calls in from the toolkit's event handling: what it asks for is queued for the loop.
    state().trayIcon = std::make_unique<desktop::TrayIcon>(desktop::TraySetup{
        .iconName = "streamplayer",
        .activated = [] { toolkit::postCommand(window::player, command::trayClick); },
        .chosen = [](int id) { toolkit::postCommand(window::player, id); }});
    refreshTray(true);
}

std::vector<desktop::TrayItem> trayMenuItems() {
    auto& s = state();
    // Replaced at each build because runTrayCommand turns trayFirstStation + 2 back into
    // trayStations[2].
    s.trayStations = s.myStations.stations();
    const bool playing = sounds(audio::activityOf(s.currentStream.load()));
    return {
        {playing ? "Pause" : "Play", command::trayPlayPause, true, {}, {}},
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

void refreshTray(bool now) {
    auto& s = state();
    if (!trayShown()) return;
    const auto time = std::chrono::steady_clock::now();
    // An unforced call within 500 ms of the last push is dropped, not postponed; the tray catches
    // up at the next call after that.
    if (!now && time - s.trayShownAt < refreshEvery) return;
    s.trayShownAt = time;
    s.trayIcon->setToolTip(toolTip());
    s.trayIcon->setMenu(trayMenuItems());
}

bool runTrayCommand(int number) {
    if (number == command::trayClick) {
        player::showOrHideWindow(window::player);
    } else if (number == command::trayPlayPause) {
        runDesktopCommand(desktop::Command::playPause);
    } else if (number == command::trayRecord) {
        // Asked again here, as the menu entry shows only what was possible when it was built.
        if (canRecord()) switchRecording();
    } else if (number == command::trayQuit) {
        toolkit::requestClose(window::player);
    } else if (number >= command::trayFirstStation &&
               number < command::trayFirstStation + command::mostTrayStations) {
        playTrayStation(number - command::trayFirstStation);
    } else {
        return false;
    }
    refreshTray(true);
    return true;
}

void windowMinimised(int window) {
    // Without a shown icon the window stays merely minimised, since no tray click could bring a
    // hidden one back.
    if (window == window::player && trayShown() && minimiseToTray())
        toolkit::hideWindow(window::player);
}

} // namespace streamplayer
