#pragma once
// The event loop and the dispatch of control events to the commands.
#include "state.h"
#include "toolkit/toolkit.h"

namespace webplayer {

enum class Next { carryOn, end };

// Runs the command of a control; controls without one are ignored.
Next runCommand(const WebPlayer& player, int control);

// One event as the loop handles it: commands, and closing the window asked to close.
Next handleEvent(const WebPlayer& player, const toolkit::Event& event);

// Until the web player window closes (or the program is to end otherwise).
void runEventLoop(const WebPlayer& player);

} // namespace webplayer
