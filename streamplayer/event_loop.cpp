#include "event_loop.h"

#include "commands.h"
#include "context_menu.h"
#include "controls.h"
#include "heard_titles.h"
#include "history_window.h"
#include "keys_and_wheel.h"
#include "my_stations_window.h"
#include "numbers.h"
#include "playback.h"
#include "recording.h"
#include "settings.h"
#include "sleep_timer.h"
#include "state.h"
#include "station_search.h"
#include "tray.h"

#include "audio/audio.h"
#include "process/process_end.h"
#include "text/cp1251.h"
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

void writeSettingsOfClose() {
    openSettings(settingsFileName);
    writeSetting(volumeKey(), text::storedText(toolkit::text(control::volumeLabel)));
    writeSetting(pathKey(), text::storedText(state().chosenFile));
    writeSetting(positionKey(), decimalText(toolkit::listSelection(control::trackList)));
    closeSettings();
}

void handleClose(int window) {
    writeSettingsOfClose();
    toolkit::closeWindow(window);
}

void closeOnSignal() {
    // The loop may be held by a connect or a dialog: this runs from within that wait, at once,
    // and the process ends in it, so nothing returns into what it interrupted. The windows go
    // with the process: one may hold the open dialog this runs under.
    toolkit::runTogether([] {
        writeSettingsOfClose();
        finishRecording();
        process::endNow(0);
    });
}

TurnOutcome runTurnFor(const toolkit::Event& event) {
    const bool advanced = autoAdvanceCheck();
    // A finished search wakes the wait; its outcome is shown on this thread.
    const bool searched = showFinishedSearch();
    // A new title changes the title label, which ends the wait.
    noteHeardTitle();
    // Their alarm, a pause and a stream's end wake the wait; a recording's end by itself too.
    runSleepTimer();
    watchRecording();
    refreshTray();
    if (event.kind == toolkit::eventKind::minimised) {
        windowMinimised(event.window);
        return {};
    }
    if (event.kind == toolkit::eventKind::menu) {
        showContextMenu(event);
        return {};
    }
    if (myStationsEvent(event) || historyEvent(event)) return {};
    if (event.kind == toolkit::eventKind::command) {
        runOwnCommand(event.control);
        return {};
    }
    if (event.kind == toolkit::eventKind::control) {
        runCommand(event);
        return {};
    }
    if (event.kind == toolkit::eventKind::key || event.kind == toolkit::eventKind::wheel) {
        // The same path as the clicks they stand for.
        for (const int clicked : clicksForKeyOrWheel(event))
            runCommand(
                {toolkit::eventKind::control, window::player, clicked, toolkit::eventType::click});
        return {};
    }
    if (event.kind == toolkit::eventKind::close) {
        handleClose(event.window);
        return {.goOn = event.window != window::player};
    }
    return {.changedNothing = !advanced && !searched};
}

bool runTurn(int waitMs) {
    return runTurnFor(toolkit::waitEvent(waitMs)).goOn;
}

void runEventLoop() {
    endWaitOnActivityChange();
    bool settled = false;
    for (;;) {
        const toolkit::Event event =
            settled ? toolkit::waitForWork() : toolkit::waitEvent(turnWaitMs);
        const TurnOutcome turn = runTurnFor(event);
        if (!turn.goOn) return;
        settled = turn.changedNothing;
    }
}

} // namespace streamplayer
