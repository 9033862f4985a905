#pragma once
// The player's event loop: a turn at least every 10 ms, auto-advance, commands, closes.
#include "toolkit/toolkit.h"

namespace streamplayer {

// Starts the entry after the selected one when the armed playlist's stream is not active.
void autoAdvanceCheck();
// Writes the settings file, then closes the window.
void handleClose(int window);
// One turn; false once the player window has been closed.
bool runTurn(int waitMs = 10);
// Turns until the player window has been closed.
void runEventLoop();

} // namespace streamplayer
