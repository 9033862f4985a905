#pragma once
// The web player's event loop: commands, and windows closed as they are asked to close.
#include "commands.h"

#include "toolkit/toolkit.h"

namespace webplayer {

// Closes the window; the end once it is the player window, whose close keeps the settings.
Next handleClose(int window);
// Ctrl-C, kill, the end of the session: the program ends with exit code 0 as the web player
// window's close ends it, on the UI thread wherever it is. Any thread.
void closeOnSignal();

// One event as the loop handles it: commands, and closing the window asked to close.
Next handleEvent(const toolkit::Event& event);

// Until the web player window closes (or the program is to end otherwise).
void runEventLoop();

} // namespace webplayer
