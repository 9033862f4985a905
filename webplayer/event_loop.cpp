#include "event_loop.h"

#include "controls.h"
#include "history_window.h"
#include "my_stations_window.h"
#include "player_menu.h"
#include "recording.h"
#include "settings_file.h"
#include "sleep_timer.h"
#include "tray.h"
#include "volume.h"

#include "audio/audio.h"
#include "process/process_end.h"
#include "toolkit/remote_control.h"

namespace webplayer {

namespace {

// The context menu of the window (and control) it was asked for over.
void showMenu(int window, int control) {
    if (window == window::player) playerMenu();
    if (window == window::myStations) myStationsMenu(control);
    if (window == window::history) historyMenu();
}

Next handled(const toolkit::Event& event) {
    if (event.kind == toolkit::eventKind::control) return runCommand(event.control, event.type);
    if (event.kind == toolkit::eventKind::command) runTrayCommand(event.control);
    if (event.kind == toolkit::eventKind::minimised) windowMinimised(event.window);
    if (event.kind == toolkit::eventKind::menu) showMenu(event.window, event.control);
    if (event.kind == toolkit::eventKind::key && event.window == window::myStations)
        myStationsKey(event.type);
    // The list window's wheel is its editor's.
    if (event.kind == toolkit::eventKind::wheel && event.window == window::player)
        turnVolume(event.type);
    if (event.kind == toolkit::eventKind::close) return handleClose(event.window);
    return Next::carryOn;
}

} // namespace

Next handleClose(int window) {
    if (window == window::player) saveSettingsOfClose();
    toolkit::closeWindow(window);
    return window == window::player ? Next::end : Next::carryOn;
}

Next handleEvent(const toolkit::Event& event) {
    // Their alarm and a stream's end (or its recording's) wake the wait.
    runSleepTimer();
    watchRecording();
    const Next next = handled(event);
    // What plays and the listener's stations may have changed: the tray shows them as they are.
    if (next == Next::carryOn) refreshTray();
    return next;
}

void closeOnSignal() {
    // What the window's close keeps (the volume), then the end. On the UI thread, from within
    // whatever wait holds it (a message box among them): the process ends there, and the
    // windows with it, so nothing returns into what it interrupted.
    toolkit::runTogether([] {
        saveSettingsOfClose();
        finishRecording();
        process::endNow(0);
    });
}

void runEventLoop() {
    // The loop sleeps until an event, a wake-up or the sleep timer's alarm; the engine wakes it
    // when the stream (or its recording) ends by itself.
    audio::setActivityNotice(&toolkit::wakeWait);
    while (handleEvent(toolkit::waitForWork()) != Next::end) {
    }
}

} // namespace webplayer
