#pragma once
// The web player's event loop: commands, and windows closed as they are asked to close.
#include "commands.h"

#include "toolkit/toolkit.h"

namespace webplayer {

// One event as the loop handles it: commands, and closing the window asked to close.
Next handleEvent(const toolkit::Event& event);

// Until the web player window closes (or the program is to end otherwise).
void runEventLoop();

} // namespace webplayer
