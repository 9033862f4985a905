#include "event_loop.h"

#include "commands.h"
#include "controls.h"
#include "numbers.h"
#include "playback.h"
#include "settings.h"
#include "state.h"

#include "audio/audio.h"

namespace streamplayer {

void autoAdvanceCheck() {
    auto& s = state();
    if (!toolkit::isChecked(control::autoAdvanceBox)) return;
    if (audio::activityOf(s.currentStream) != audio::activity::stopped) return;
    s.trackIndex = toolkit::listSelection(control::playlist) + 1;
    if (s.trackIndex < s.trackCount) {
        toolkit::listSelect(control::playlist, s.trackIndex);
        startSelectedFile();
    }
}

void handleClose(int window) {
    openSettings(settingsFileName);
    writeSetting(volumeKey(), toolkit::text(control::volumeLabel));
    writeSetting(pathKey(), state().chosenFile);
    writeSetting(positionKey(), decimalText(toolkit::listSelection(control::playlist)));
    closeSettings();
    toolkit::closeWindow(window);
}

bool runTurn(int waitMs) {
    const toolkit::Event event = toolkit::waitEvent(waitMs);
    autoAdvanceCheck();
    if (event.kind == toolkit::eventKind::control) runCommand(event);
    if (event.kind == toolkit::eventKind::close) {
        handleClose(event.window);
        if (event.window == window::player) return false;
    }
    return true;
}

void runEventLoop() {
    while (runTurn()) {
    }
}

} // namespace streamplayer
