#include "event_loop.h"

#include "commands.h"
#include "context_menu.h"
#include "controls.h"
#include "heard_titles.h"
#include "history_window.h"
#include "keys_and_wheel.h"
#include "my_stations_window.h"
#include "playback.h"
#include "recording.h"
#include "settings.h"
#include "sleep_timer.h"
#include "state.h"
#include "station_search.h"
#include "tray.h"

#include "audio/audio.h"
#include "process/process_end.h"
#include "toolkit/remote_control.h"

namespace streamplayer {
namespace {

constexpr int turnWaitMs = 10;

// What a turn reads is the event, the check box, the track list, the current stream and that
// stream's activity. Only events and commands change the first four, and the engine reports
// every change of the last (the monitor's calls end the wait as well). So after a turn that
// changed nothing, waiting for one of those is the same as turning every 10 ms meanwhile.
void endWaitOnActivityChange() {
    audio::setActivityNotice(&toolkit::wakeWait);
}

// The same path as the clicks they stand for.
void clickForKeyOrWheel(const toolkit::Event& event) {
    for (const int clicked : clicksForKeyOrWheel(event))
        runCommand(clicked, toolkit::eventType::click);
}

// What the event asks for beyond the turn's own work; settled for no event (or one of no use).
Next handled(const toolkit::Event& event) {
    namespace kind = toolkit::eventKind;
    if (event.kind == kind::minimised)
        windowMinimised(event.window);
    else if (event.kind == kind::menu)
        showContextMenu(event);
    else if (myStationsEvent(event) || historyEvent(event))
        return Next::carryOn;
    else if (event.kind == kind::command)
        runOwnCommand(event.control);
    else if (event.kind == kind::control)
        return runCommand(event.control, event.type);
    else if (event.kind == kind::key || event.kind == kind::wheel)
        clickForKeyOrWheel(event);
    else if (event.kind == kind::close)
        return handleClose(event.window);
    else
        return Next::settled;
    return Next::carryOn;
}

} // namespace

bool autoAdvanceCheck() {
    auto& s = state();
    if (!toolkit::isChecked(control::autoAdvanceBox)) return false;
    if (audio::activityOf(s.currentStream) != audio::activity::stopped) return false;
    s.trackIndex = toolkit::listSelection(control::trackList) + 1;
    if (s.trackIndex >= s.trackCount) return false; // the same again at every turn: no change
    toolkit::listSelect(control::trackList, s.trackIndex);
    startSelectedFile();
    return true;
}

Next handleClose(int window) {
    saveSettingsOfClose();
    toolkit::closeWindow(window);
    return window == window::player ? Next::end : Next::carryOn;
}

void closeOnSignal() {
    // The loop may be held by a connect or a dialog: this runs from within that wait, at once,
    // and the process ends in it, so nothing returns into what it interrupted. The windows go
    // with the process: one may hold the open dialog this runs under.
    toolkit::runTogether([] {
        saveSettingsOfClose();
        finishRecording();
        process::endNow(0);
    });
}

Next handleEvent(const toolkit::Event& event) {
    const bool advanced = autoAdvanceCheck();
    // A finished search wakes the wait; its outcome is shown on this thread.
    const bool searched = showFinishedSearch();
    // A new title changes the title label, which ends the wait.
    noteHeardTitle();
    // Their alarm, a pause and a stream's end wake the wait; a recording's end by itself too.
    runSleepTimer();
    watchRecording();
    refreshTray();
    const Next next = handled(event);
    return next == Next::settled && (advanced || searched) ? Next::carryOn : next;
}

bool runTurn(int waitMs) {
    return handleEvent(toolkit::waitEvent(waitMs)) != Next::end;
}

void runEventLoop() {
    endWaitOnActivityChange();
    Next next = Next::carryOn;
    while (next != Next::end)
        next = handleEvent(next == Next::settled ? toolkit::waitForWork()
                                                 : toolkit::waitEvent(turnWaitMs));
}

} // namespace streamplayer
