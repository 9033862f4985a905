#pragma once
// The player's event loop: auto-advance, commands, closes. A turn runs whenever something may
// have changed what it would do, and at least every 10 ms after one that did something.
#include "commands.h"

#include "toolkit/toolkit.h"

namespace streamplayer {

// Starts the entry after the selected one when the armed track list's stream is not active.
// Returns whether it started one.
bool autoAdvanceCheck();
// Writes the settings file, then closes the window; the end once it is the player window.
Next handleClose(int window);
// Ctrl-C, kill, the end of the session: the settings file written as the player window's close
// writes it, on the UI thread wherever it is, then the end with exit code 0. Any thread.
void closeOnSignal();

// One event as the loop handles it: auto-advance, commands, closes.
Next handleEvent(const toolkit::Event& event);
// One turn after a wait of at most waitMs; false once the player window has been closed.
bool runTurn(int waitMs = 10);
// Turns until the player window has been closed.
void runEventLoop();

} // namespace streamplayer
