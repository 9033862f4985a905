#pragma once
// The player's event loop: auto-advance, commands, closes. A turn runs whenever something may
// have changed what it would do, and at least every 10 ms after one that did something.
#include "toolkit/toolkit.h"

namespace streamplayer {

// Starts the entry after the selected one when the armed track list's stream is not active.
// Returns whether it started one.
bool autoAdvanceCheck();
// What every close writes: the volume, the chosen file and the track list's selection.
void writeSettingsOfClose();
// Writes the settings file, then closes the window.
void handleClose(int window);
// Ctrl-C, kill, the end of the session: the settings file written as the player window's close
// writes it, on the UI thread wherever it is, then the end with exit code 0. Any thread.
void closeOnSignal();

struct TurnOutcome {
    bool goOn = true;            // false once the player window has been closed
    bool changedNothing = false; // a turn with the same input would do nothing again
};
// The turn for an event the wait returned.
TurnOutcome runTurnFor(const toolkit::Event& event);
// One turn after a wait of at most waitMs; false once the player window has been closed.
bool runTurn(int waitMs = 10);
// Turns until the player window has been closed.
void runEventLoop();

} // namespace streamplayer
